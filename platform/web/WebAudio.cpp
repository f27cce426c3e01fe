#include "platform/web/WebAudio.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

namespace {

// The context and the voices live on the page (Module.tideAudio); voices are known by the ids
// the game was given. The counts are what the page's check reads.
EM_JS(int, tide_audio_open, (), {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  var ctx;
  try {
    ctx = new Context();
  } catch (e) {
    console.warn('no sound: ' + e);
    return 0;
  }
  var a = {
    ctx : ctx,
    buffers : {},
    voices : new Map(),
    paused : false,
    unlocked : ctx.state == 'running',
    starts : 0,
    audible : 0,
    dropped : 0,
    byClip : {}
  };
  Module.tideAudio = a;
  ctx.onstatechange = function() {
    if (ctx.state == 'running') a.unlocked = true;
  };
  // A page's sound may start only from a person's gesture: the first one lets it go.
  var unlock = function() {
    if (!a.paused && ctx.state == 'suspended') ctx.resume();
  };
  [ 'pointerdown', 'touchend', 'mousedown', 'keydown' ].forEach(
      function(type) { window.addEventListener(type, unlock, true); });
  a.state = function() {
    return ctx.state;
  };
  return ctx.sampleRate;
});

EM_JS(void, tide_audio_close, (), {
  var a = Module.tideAudio;
  if (!a) return;
  a.voices.forEach(function(v) {
    try {
      v.source.stop();
    } catch (e) {
    }
  });
  a.voices.clear();
  a.ctx.close();
});

EM_JS(void, tide_audio_add_clip, (const char* name, const float* samples, int count), {
  var a = Module.tideAudio;
  var buffer = a.ctx.createBuffer(1, Math.max(1, count), a.ctx.sampleRate);
  buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
  a.buffers[UTF8ToString(name)] = buffer;
});

EM_JS(int, tide_audio_start, (double id, const char* name, float volume, int loop), {
  var a = Module.tideAudio;
  var clip = UTF8ToString(name);
  var buffer = a.buffers[clip];
  if (!buffer) return 0;
  // A one-shot is of its moment: not heard late, after a pause or the first gesture.
  if (!loop && (a.paused || !a.unlocked)) {
    a.dropped++;
    return 0;
  }
  var source = a.ctx.createBufferSource();
  source.buffer = buffer;
  source.loop = !!loop;
  var gain = a.ctx.createGain();
  gain.gain.value = volume;
  source.connect(gain);
  gain.connect(a.ctx.destination);
  source.onended = function() {
    a.voices.delete(id);
  };
  a.voices.set(id, {
    source : source,
    gain : gain,
    clip : clip,
    loop : !!loop,
    until : performance.now() / 1000 + buffer.duration
  });
  source.start();
  a.starts++;
  if (volume > 0) {
    a.audible++;
    a.byClip[clip] = (a.byClip[clip] || 0) + 1;
  }
  return 1;
});

EM_JS(void, tide_audio_stop, (double id), {
  var v = Module.tideAudio.voices.get(id);
  if (!v) return;
  Module.tideAudio.voices.delete(id);
  try {
    v.source.stop();
  } catch (e) {
  }
});

EM_JS(void, tide_audio_volume, (double id, float volume), {
  var v = Module.tideAudio.voices.get(id);
  if (v) v.gain.gain.value = volume;
});

EM_JS(void, tide_audio_pause, (int paused), {
  var a = Module.tideAudio;
  a.paused = !!paused;
  a.pauses = (a.pauses || 0) + (paused ? 1 : 0);
  if (paused)
    a.ctx.suspend();
  else if (a.unlocked)
    a.ctx.resume();
});

}  // namespace

namespace platform {

WebAudio::~WebAudio() {
  if (isOpen()) tide_audio_close();
}

bool WebAudio::open(std::string* error) {
  sampleRate_ = tide_audio_open();
  if (sampleRate_ > 0) return true;
  if (error) *error = "this browser gives no audio context";
  return false;
}

void WebAudio::addClip(const engine::SoundRecipe& recipe) {
  if (!isOpen()) return;
  const std::vector<float> samples = engine::synthesize(recipe, sampleRate_);
  tide_audio_add_clip(recipe.name.c_str(), samples.data(), static_cast<int>(samples.size()));
}

engine::VoiceId WebAudio::start(const std::string& clip, float volume, bool loop,
                                bool /*oneShot*/) {
  if (!isOpen()) return 0;
  const engine::VoiceId id = nextVoice_++;
  // Ids pass as doubles: exact far beyond any count of sounds a page plays.
  if (!tide_audio_start(static_cast<double>(id), clip.c_str(), std::clamp(volume, 0.0f, 1.0f),
                        loop ? 1 : 0))
    return 0;
  return id;
}

void WebAudio::stop(engine::VoiceId voice) {
  if (isOpen() && voice) tide_audio_stop(static_cast<double>(voice));
}

void WebAudio::setVolume(engine::VoiceId voice, float volume) {
  if (isOpen() && voice)
    tide_audio_volume(static_cast<double>(voice), std::clamp(volume, 0.0f, 1.0f));
}

void WebAudio::setPaused(bool paused) {
  if (isOpen()) tide_audio_pause(paused ? 1 : 0);
}

}  // namespace platform
