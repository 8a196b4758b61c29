// SoundController: every sound of the game.
//
//   SoundController::Instance->PlayAudioClip(AudioName::ButtonClick);            // flat
//   SoundController::Instance->PlayAudioClip3D(AudioName::Coin, coin->transform); // follows the coin
//   SoundController::Instance->PlayAudioClip3D(AudioName::ScanProduct, scannerPosition);
//
// Effects obey the Sound setting (SettingsContainer.Sound, read on every call): while it is off no
// effect plays and no placed source is taken from the pool. Placed effects play on a source taken
// from the object pool (made from `audioClipAtPointTemplate`) and given back after the effect's
// length (real time, as sounds play). The walking loop is started and paused at once at start; the movement code pauses and
// resumes it every physics step. Music plays the `SoundSO`'s tracks: every change fades the
// current track out over 1 s, then starts the new one and fades it in over 1 s, on game time (and
// also while the music is muted). A random track starts when the music is switched on and when a
// day ends; the radio steps to the next track, wrapping to the first.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectPool.h"
#include "kit/AudioName.h"

namespace tb {

class AudioClip;
class AudioSource;
class GameObject;
class MusicPlayer;
class Transform;

// The sound definition: the effects, indexed by AudioName value, and the music tracks.
struct SoundSO {
  std::vector<std::shared_ptr<const AudioClip>> soundAudioClipArray;
  std::vector<std::shared_ptr<const AudioClip>> musicAudioClipArray;
};

class SoundController : public SingletonComponent<SoundController> {
 public:
  static constexpr float MUSIC_FADE_TIME = 1.f;

  // `walkLoop` is the walking sound; `musicVolume` the full music volume.
  explicit SoundController(SoundSO sounds = {}, std::shared_ptr<const AudioClip> walkLoop = {},
                           float musicVolume = 0.6f);
  ~SoundController() override;

  // The placed-sound template: an object with a spatial AudioSource. The default one is made in
  // the constructor; the scene may tune its AudioSource (distances, rolloff) through the build.
  Prefab audioClipAtPointTemplate;

  // Flat effect. Nothing while sound is off or for a value outside AudioName.
  void PlayAudioClip(AudioName audioName);
  // Effect placed at a moving object (the source follows it) or at a world point.
  void PlayAudioClip3D(AudioName audioName, Transform& parent);
  void PlayAudioClip3D(AudioName audioName, const Vec3& position);

  // The walking loop, paused and resumed by the movement code.
  void PauseWalkAudioSource();
  void UnpauseWalkAudioSource();

  // Applied by the settings at start and on every toggle.
  void SetMusicAudio(bool on);
  void SetSoundAudio(bool on);

  void PlayRandomMusicClip();
  void PlayNextMusicClip();
  // Fades to track `index`; an index outside the list does nothing.
  void PlayMusicClip(int index);
  int MusicClipLength() const { return static_cast<int>(sounds.musicAudioClipArray.size()); }
  int CurrentMusicClipIndex() const { return currentMusicClipIndex; }

  // The Sound and Music settings (true when there is no saved game to read).
  bool SoundSetting() const;
  bool MusicSetting() const;

  // The sources, for the scene and for queries.
  AudioSource* WalkSoundAudioSource() const { return walkSoundAudioSource; }
  AudioSource* SoundAudioSource() const { return soundAudioSource; }
  MusicPlayer* MusicAudioSource() const { return musicAudioSource; }
  float MusicAudioSourceVolume() const { return musicAudioSourceVolume; }
  const SoundSO& Sounds() const { return sounds; }
  // The clip of an effect, or nullptr.
  std::shared_ptr<const AudioClip> Clip(AudioName audioName) const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // Plays `clip` once on a placed source just taken from the pool, and gives the source back after.
  void PlayPlaced(GameObject* go, const std::shared_ptr<const AudioClip>& clip);

  SoundSO sounds;
  std::shared_ptr<const AudioClip> walkLoop_;
  AudioSource* walkSoundAudioSource = nullptr;
  AudioSource* soundAudioSource = nullptr;
  MusicPlayer* musicAudioSource = nullptr;
  float musicAudioSourceVolume;
  int currentMusicClipIndex = 0;
  int fadeId_ = 0;
  std::vector<Subscription> subscriptions_;
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
