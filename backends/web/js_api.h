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
// (zv_js_sprite_ready asks for a missing one); an unchanged frame is drawn
// again only when the canvas lost it (zv_js_canvas_stale).
int zv_js_sprite_ready(int sprite);
int zv_js_canvas_stale(void);
void zv_js_frame_begin(void);
void zv_js_sprite(int sprite, int frame, double x, double y, double xscale, double yscale,
                  double angle, double alpha);
void zv_js_text(const char* text, double x, double y, int font, int halign, int color);
void zv_js_frame_end(void);
// The live region for screen readers.
void zv_js_announce(const char* text);
// Web Audio.
void zv_js_audio_play(int sound, int loop);
int zv_js_audio_playing(int sound);
void zv_js_audio_stop(int sound);
void zv_js_audio_stop_all(void);
void zv_js_audio_mute(int muted);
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
