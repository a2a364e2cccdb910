#pragma once
// The browser side of the web build: functions that backends/web/zorvanta.js
// supplies (canvas, Web Audio, fetch, HTML dialogs, IndexedDB, wake lock),
// declared for the C++ half. Each is documented beside its JS body.

#include <cstdint>

extern "C" {

// Page and loop.
void zv_js_boot(int screen_width, int screen_height);
// Calls zv_web_tick on every animation frame from now on.
void zv_js_run_frames(void);
// Drawing one frame: nothing is drawn until every picture it needs is ready
// (zv_js_sprite_ready asks for a missing one: 0 while its picture is not
// drawn yet, 1 when it is, 2 when the page can also float it); an unchanged
// frame is drawn again only when the canvas lost it (zv_js_canvas_stale).
int zv_js_sprite_ready(int sprite);
int zv_js_canvas_stale(void);
// Canvas pixels to a screen unit.
double zv_js_canvas_scale(void);
// A frame is drawn on two canvases, layer 0 under the floats (zv_js_float)
// and layer 1 over them, each between zv_js_layer_begin and _end; whole: 1
// clears the play area of that canvas first, 0 draws only inside regions.
void zv_js_layer_begin(int layer, int whole);
void zv_js_layer_end(void);
// A changed region (box: left, top, right, bottom in screen units) and `pad`
// pixels around it: cleared, then only it is drawn on until
// zv_js_region_end. The place cleared is written back into `box`: what is
// drawn must cover it.
void zv_js_region_begin(double* box, double pad);
void zv_js_region_end(void);
// A text's width in screen units, in a font of the list.
double zv_js_text_width(const char* text, int font);
void zv_js_sprite(int sprite, int frame, double x, double y, double xscale, double yscale,
                  double angle, double alpha);
void zv_js_text(const char* text, double x, double y, int font, int halign, int color);
// The frame's end: what the layers drew goes to the screen.
void zv_js_frame_end(void);
// A float between the canvases (backends/web/float_layers.h): sprite `sprite`'s
// frame at (x, y, xscale, yscale, angle, alpha) now, moving on by the d…
// values each game frame for `frames` frames at `fps` (the browser carries
// the motion); called again when its motion changes.
void zv_js_float(int id, int sprite, int frame, double x, double y, double xscale, double yscale, double angle,
                 double alpha, double dx, double dy, double dxscale, double dyscale, double dangle, double dalpha,
                 int frames, double fps);
void zv_js_float_end(int id);
// The live region for screen readers.
void zv_js_announce(const char* text);
// The screen the canvas shows now, when it changed.
void zv_js_screen_shown(const char* screen);
// Web Audio.
void zv_js_audio_play(int sound, int loop);
int zv_js_audio_playing(int sound);
void zv_js_audio_stop(int sound);
void zv_js_audio_stop_all(void);
void zv_js_audio_mute(int muted);
// Fetches the sounds' files (once); also done when the sound is switched on.
void zv_js_load_sounds(void);
// fetch; the reply comes back through zv_web_http_reply.
void zv_js_http_post(int id, const char* url, const char* body, const char* content_type,
                     double timeout_s);
// HTML dialogs; the answer comes back through zv_web_dialog_answer.
void zv_js_dialog(int id, int yes_no, const char* prompt, const char* default_text);
// Saved files, kept in the browser's persistent storage.
int zv_js_store_exists(const char* name);
char* zv_js_store_read(const char* name);  // malloc'd, or null; the caller frees
int zv_js_store_write(const char* name, const char* content);
int zv_js_store_remove(const char* name);
// Device.
void zv_js_keep_awake(void);
// 1 on a phone whose browser can vibrate; a buzz of that many milliseconds.
int zv_js_can_vibrate(void);
void zv_js_vibrate(int milliseconds);
void zv_js_random_bytes(std::uint8_t* out, int count);
// The share sheet (1) or the clipboard (2); 0 when neither took the text.
int zv_js_share(const char* text);
// The clipboard (2); 0 when it did not take the text.
int zv_js_copy(const char* text);
// The page's address without its fragment (0), or the fragment alone without
// its '#' (1); malloc'd, the caller frees.
char* zv_js_page_address(int with_fragment);
// Test build only.
void zv_js_install_test_hooks(void);
}
