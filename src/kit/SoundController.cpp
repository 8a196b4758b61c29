/*
 * Plays flat and placed effects, a walking loop and background music through separate sources.
 * Awake makes the child objects that hold the lasting sources; Start then preloads the effects,
 * readies the loop and connects the button event and the script queries. An effect passes the
 * Sound setting and a bounds-checked clip lookup before it reaches a source, and a placed one
 * borrows a pooled object that a delayed call gives back. Music changes share fadeId_, which is
 * kept so that teardown can cancel the fade.
 */
#include "kit/SoundController.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/SaveController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MusicPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/ui/UISystem.h"

namespace tb {

// A volume of 1.4 becomes 1 and -0.2 becomes 0. NaN would pass through the clamp, because it
// compares false with both bounds, so non-finite values are sorted out first and give 0.6.
SoundController::SoundController(SoundSO soundDefinition, std::shared_ptr<const AudioClip> walkLoop, float musicVolume)
    : sounds(std::move(soundDefinition)),
      walkLoop_(std::move(walkLoop)),
      musicAudioSourceVolume(std::isfinite(musicVolume) ? glm::clamp(musicVolume, 0.f, 1.f) : 0.6f) {
  audioClipAtPointTemplate.name = "Placed Sound";
  // The source is built without a clip; PlayPlaced sets the clip and the loop flag on each use,
  // since a pooled object may still carry those of its last effect.
  audioClipAtPointTemplate.build = [](GameObject& go) {
    auto* source = go.AddComponent<AudioSource>();
    source->spatial = true;
    source->minDistance = 1.5f;
    source->maxDistance = 20.f;
  };
}

SoundController::~SoundController() = default;

// The source pointers are null until this has run, which is why the methods below test them before
// use.
void SoundController::Awake() {
  World& w = world();
  GameObject* walk = w.CreateObject("Walk Sound", &transform());
  walkSoundAudioSource = walk->AddComponent<AudioSource>();
  walkSoundAudioSource->clip = walkLoop_;
  walkSoundAudioSource->loop = true;

  GameObject* flat = w.CreateObject("Sound", &transform());
  soundAudioSource = flat->AddComponent<AudioSource>();

  GameObject* music = w.CreateObject("Music", &transform());
  musicAudioSource = music->AddComponent<MusicPlayer>();
  musicAudioSource->SetTracks(sounds.musicAudioClipArray);
  // The music source's volume as made is the full music volume.
  musicAudioSource->SetVolume(musicAudioSourceVolume);
}

void SoundController::Start() {
  // With a sound device the effects are made on a worker behind the loading screen, so none is
  // made when first played; without one they are never made.
  if (AudioSystem* audio = world().GetSystem<AudioSystem>()) audio->Preload(sounds.soundAudioClipArray);
  // Played and paused at once, so the loop is already under way and UnpauseWalkAudioSource can
  // resume it rather than start it.
  if (walkSoundAudioSource) {
    walkSoundAudioSource->Play();
    walkSoundAudioSource->Pause();
  }
  if (UISystem* ui = world().GetSystem<UISystem>())
    subscriptions_.push_back(ui->OnButtonSound.Scoped([this] { PlayAudioClip(AudioName::ButtonClick); }));

  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_.push_back(reg->RegisterQuery("music", [this](const std::vector<std::string>&) {
      const bool playing = musicAudioSource && musicAudioSource->isPlaying() && !musicAudioSource->mute();
      return nlohmann::json{{"track", currentMusicClipIndex}, {"tracks", MusicClipLength()}, {"on", MusicSetting()},
                            {"playing", playing}};
    }));
    script_.push_back(reg->RegisterQuery("sound", [this](const std::vector<std::string>&) {
      const bool muted = soundAudioSource && soundAudioSource->mute;
      const bool walking = walkSoundAudioSource && walkSoundAudioSource->isPlaying() && !walkSoundAudioSource->mute;
      // Here "playing" means that effects can be heard at present, not that one is sounding.
      return nlohmann::json{{"on", SoundSetting()}, {"playing", SoundSetting() && !muted}, {"walking", walking}};
    }));
  }
}

void SoundController::OnDestroy() {
  subscriptions_.clear();
  // The fade's callback captures this and writes fadeId_, so it must not run once the controller
  // is gone. An id of 0 means no fade was started.
  if (fadeId_ > 0) world().tweens().Cancel(fadeId_);
  script_.clear();
}

// --- Settings -----------------------------------------------------------------------------------

bool SoundController::SoundSetting() const {
  return SaveController::Instance ? SaveController::Instance->Settings.Sound : true;
}

bool SoundController::MusicSetting() const {
  return SaveController::Instance ? SaveController::Instance->Settings.Music : true;
}

// Muting silences what these two sources are already playing; new effects are stopped earlier, by
// the SoundSetting() test in the play methods.
void SoundController::SetSoundAudio(bool on) {
  if (soundAudioSource) soundAudioSource->mute = !on;
  if (walkSoundAudioSource) walkSoundAudioSource->mute = !on;
}

void SoundController::SetMusicAudio(bool on) {
  if (!musicAudioSource) return;
  musicAudioSource->SetMute(!on);
  // Switching on picks a new random track rather than going back to the one that was muted.
  if (on) PlayRandomMusicClip();
}

// --- Effects ------------------------------------------------------------------------------------

std::shared_ptr<const AudioClip> SoundController::Clip(AudioName audioName) const {
  const int i = static_cast<int>(audioName);
  // With 10 clips the values 0 to 9 pass. A slot inside the range can still hold a null clip, so
  // callers test the result as well.
  if (i < 0 || i >= static_cast<int>(sounds.soundAudioClipArray.size())) return nullptr;
  return sounds.soundAudioClipArray[static_cast<std::size_t>(i)];
}

void SoundController::PlayAudioClip(AudioName audioName) {
  if (!SoundSetting() || !soundAudioSource) return;
  if (auto clip = Clip(audioName)) soundAudioSource->PlayOneShot(std::move(clip));
}

void SoundController::PlayAudioClip3D(AudioName audioName, Transform& parent) {
  if (!SoundSetting()) return;
  auto clip = Clip(audioName);
  // Tested before Spawn: an object taken without a clip to play would have no length after which
  // to return it.
  if (!clip) return;
  PlayPlaced(world().pool().Spawn(audioClipAtPointTemplate, parent), clip);
}

void SoundController::PlayAudioClip3D(AudioName audioName, const Vec3& position) {
  if (!SoundSetting()) return;
  // A NaN or infinite coordinate gives no usable place in the world, so the effect is dropped
  // before the pool is touched.
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return;
  auto clip = Clip(audioName);
  if (!clip) return;
  PlayPlaced(world().pool().Spawn(audioClipAtPointTemplate, position, Quat(1.f, 0.f, 0.f, 0.f)), clip);
}

// `clip` must not be null, as its length sets the time of return. The object goes back even if it
// has no AudioSource.
void SoundController::PlayPlaced(GameObject* go, const std::shared_ptr<const AudioClip>& clip) {
  if (!go) return;
  if (auto* source = go->GetComponent<AudioSource>()) {
    source->clip = clip;
    source->loop = false;
    source->Play();
  }
  // Sounds play in real time, so the source goes back after the clip's real length (a sped-up
  // game would otherwise cut every placed sound short).
  World& w = world();
  // On game time at 4x speed, a 2 s clip would lose its source after 0.5 s.
  w.tweens().DelayedCall(clip->length(), [&w, go] { w.pool().Return(go); }).SetRealTime(true).SetTarget(go);
}

// --- The walking loop ---------------------------------------------------------------------------

void SoundController::PauseWalkAudioSource() {
  if (walkSoundAudioSource && walkSoundAudioSource->isPlaying()) walkSoundAudioSource->Pause();
}

void SoundController::UnpauseWalkAudioSource() {
  // Does nothing while the loop is playing, so calling it on every physics step doesn't restart
  // the sound.
  if (!walkSoundAudioSource || walkSoundAudioSource->isPlaying()) return;
  if (walkSoundAudioSource->isPaused())
    walkSoundAudioSource->UnPause();
  else
    walkSoundAudioSource->Play();
}

// --- Music --------------------------------------------------------------------------------------

void SoundController::PlayRandomMusicClip() {
  const int count = MusicClipLength();
  if (count <= 0) return;
  PlayMusicClip(world().random().Range(0, count));
}

void SoundController::PlayNextMusicClip() {
  const int count = MusicClipLength();
  if (count <= 0) return;
  // With 3 tracks, 0 leads to 1 and 2 wraps to 0. An index outside the list counts as -1, so the
  // next track is 0.
  const int current = currentMusicClipIndex >= 0 && currentMusicClipIndex < count ? currentMusicClipIndex : -1;
  PlayMusicClip((current + 1) % count);
}

void SoundController::PlayMusicClip(int index) {
  if (!musicAudioSource || index < 0 || index >= MusicClipLength()) return;
  // Set before the fade ends, so a second step during the fade-out moves on from the new track,
  // not from the one still heard.
  currentMusicClipIndex = index;
  MusicPlayer* music = musicAudioSource;
  const float full = musicAudioSourceVolume;
  // The fade-out starts from full volume even when this change interrupts another fade.
  music->SetVolume(full);
  music->Prepare(index);  // made off the frame while the old track fades out
  // The track is swapped at volume 0, when the fade-out completes. The callback then stores the id
  // of the fade-in, so OnDestroy cancels the later half too.
  fadeId_ = music->FadeTo(0.f, MUSIC_FADE_TIME, [this, music, index, full] {
    music->Play(index);
    fadeId_ = music->FadeTo(full, MUSIC_FADE_TIME);
  });
}

}  // namespace tb
