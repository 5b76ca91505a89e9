/*
 * Awake finds the button, OnEnable connects the click and both toggle events, and OnDisable undoes
 * all three. A click does not touch the picture itself: it flips the switches through
 * AudioManager, which announces the new states on the event bus, and the handler chooses the
 * picture from those.
 */
#include "presentation/audio/View_AudioButton.h"

#include "minigame/EventController.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "presentation/audio/AudioManager.h"

void View_AudioButton::Awake() {
  _button = gameObject().GetComponent<rt::Button>();
  if (!_button) rt::Log::Warning("View_AudioButton: no button on '" + gameObject().name() + "'");
}

void View_AudioButton::OnEnable() {
  if (_button) clickListener_ = _button->onClick.AddListener([this] { onButtonClicked(); });
  // One handler serves both events, so the picture shows whichever toggle was announced last.
  EventController::OnSFXToggleChangedEvent.Subscribe(this, &View_AudioButton::EventControllerOnAudioToggleChangedEvent);
  EventController::OnMusicToggleChangedEvent.Subscribe(this, &View_AudioButton::EventControllerOnAudioToggleChangedEvent);
}

void View_AudioButton::OnDisable() {
  if (_button) _button->onClick.RemoveListener(clickListener_);
  EventController::OnSFXToggleChangedEvent.Unsubscribe(this, &View_AudioButton::EventControllerOnAudioToggleChangedEvent);
  EventController::OnMusicToggleChangedEvent.Unsubscribe(this, &View_AudioButton::EventControllerOnAudioToggleChangedEvent);
}

// With effects on and music off, one press leaves effects off and music on.
void View_AudioButton::onButtonClicked() {
  AudioManager::FlipSFX();
  AudioManager::FlipMusic();
}

void View_AudioButton::EventControllerOnAudioToggleChangedEvent(bool value) {
  if (_buttonImage) _buttonImage->sprite = value ? _activeImage : _unactiveImage;
}
