/*
 * Forwards the runtime's service calls to JavaScript functions: strings go out as C strings and
 * bools as 0 or 1, and integer results come back as bools or enum values. HTTP is the part that
 * holds state, since a post returns nothing and its reply waits in replies_ until poll hands it to
 * the runtime. The device asks for its install id once, in its constructor, so the file store
 * passed to it must already be usable then.
 */
#include "backends/web/web_services.h"

#include <chrono>
#include <cstdlib>

#include "game/install_id.h"
#include "platform/runtime.h"
#include "backends/web/js_api.h"

namespace zv {

void WebAudio::play(int sound, bool loop) { zv_js_audio_play(sound, loop ? 1 : 0); }
bool WebAudio::is_playing(int sound) const { return zv_js_audio_playing(sound) != 0; }
void WebAudio::stop(int sound) { zv_js_audio_stop(sound); }
void WebAudio::stop_all() { zv_js_audio_stop_all(); }
void WebAudio::set_muted(bool muted) { zv_js_audio_mute(muted ? 1 : 0); }

bool BrowserStore::exists(const std::string& name) const {
  return zv_js_store_exists(name.c_str()) != 0;
}

std::optional<std::string> BrowserStore::read(const std::string& name) const {
  // The buffer belongs to this caller, so it is copied and then freed; null becomes nullopt.
  char* text = zv_js_store_read(name.c_str());
  if (!text) return std::nullopt;
  std::string out(text);
  std::free(text);
  // Checked after the free, so a refusal leaks nothing. A text of exactly kMaxStoredFile bytes
  // still passes.
  if (out.size() > kMaxStoredFile) return std::nullopt;
  return out;
}

bool BrowserStore::write_atomic(const std::string& name, const std::string& content) {
  return zv_js_store_write(name.c_str(), content.c_str()) != 0;
}

bool BrowserStore::remove(const std::string& name) { return zv_js_store_remove(name.c_str()) != 0; }

void WebHttp::post(int id, const HttpRequest& request) {
  zv_js_http_post(id, request.url.c_str(), request.body.c_str(), request.content_type.c_str(),
                  timeout_s_);
}

void WebHttp::poll(Runtime& runtime) {
  std::vector<HttpReply> replies;
  // Emptying replies_ first means a reply that arrives while another is being handled waits for
  // the next poll and does not disturb this loop.
  replies.swap(replies_);
  for (HttpReply& reply : replies) runtime.post_http_reply(std::move(reply));
}

void WebDialogs::ask(int id, DialogKind kind, const std::string& prompt,
                     const std::string& default_text) {
  zv_js_dialog(id, kind == DialogKind::YesNo ? 1 : 0, prompt.c_str(), default_text.c_str());
}

WebDevice::WebDevice(FileStore& files)
    : id_(load_or_make_install_id(files, [](std::uint8_t* out, std::size_t size) {
        zv_js_random_bytes(out, static_cast<int>(size));
      })) {}

void WebDevice::keep_screen_awake() { zv_js_keep_awake(); }
bool WebDevice::can_vibrate() const { return zv_js_can_vibrate() != 0; }
void WebDevice::vibrate(int milliseconds) { zv_js_vibrate(milliseconds); }

std::uint64_t WebDevice::changing_seed() {
  std::uint8_t bytes[8];
  zv_js_random_bytes(bytes, sizeof bytes);
  std::uint64_t seed = 0;
  // The first byte ends up highest: 0x12 then 0x34 give 0x1234 after two rounds, and eight bytes
  // fill the seed exactly.
  for (std::uint8_t b : bytes) seed = seed << 8 | b;
  return seed;
}

std::int64_t WebDevice::utc_seconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

namespace {

Handed handed(int outcome) { return outcome == 1 ? Handed::Shared : outcome == 2 ? Handed::Copied : Handed::Nowhere; }

std::string page_address(bool with_fragment) {
  char* text = zv_js_page_address(with_fragment ? 1 : 0);
  // Null gives an empty string, and freeing null does nothing, so both cases share one path.
  std::string out(text ? text : "");
  std::free(text);
  return out;
}

}  // namespace

Handed WebDevice::share_text(const std::string& text) { return handed(zv_js_share(text.c_str())); }
Handed WebDevice::copy_text(const std::string& text) { return handed(zv_js_copy(text.c_str())); }

// The address is asked for without its own fragment, so the new one replaces it and is not
// appended to it. The fragment is added as it is, with no escaping.
std::string WebDevice::link_to(const std::string& fragment) const { return page_address(false) + "#" + fragment; }
std::string WebDevice::opening_fragment() const { return page_address(true); }

}  // namespace zv
