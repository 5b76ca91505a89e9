/*
 * Carries out the small start-up actions: sound initialisation, the version label, opening the
 * configured links, quitting, a bobbing picture and a position read-out. The classes share no
 * state; each works from its own fields, and the label and picture methods do nothing when their
 * reference is empty.
 */
#include "shell/startup/StartupViews.h"

#include <cstdio>

#include "platform/app/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/tween/Tween.h"
#include "presentation/audio/AudioManager.h"

void AppInitializer::Init() { AudioManager::Init(); }

void View_ApplicationVersion::Start() { UpdateText(rt::Application::version()); }

void View_ApplicationVersion::UpdateText(const std::string& version) {
  if (auto* t = applicationVersionText.get()) t->text = "v" + version;
}

void OpenURLManager::OpenFacebookURL() { rt::Application::OpenURL(facebookURI); }
void OpenURLManager::OpenInstagramURL() { rt::Application::OpenURL(instagramURI); }
void OpenURLManager::OpenWebsiteURL() { rt::Application::OpenURL(websiteURI); }

void BetaController::OpenFacebook() { rt::Application::OpenURL(FacebookURI); }
void BetaController::OpenInstagram() { rt::Application::OpenURL(InstagramURI); }
void BetaController::ExitApp() { rt::Application::Quit(); }

void BetaController::StartYoyoAnimation() {
  if (auto* image = _kuraKuraImage.get())
    rt::DoLocalMoveBy(image->transform(), {0, yoyoHeight, 0}, 1.0f)
        ->SetEase(rt::Ease::Linear)
        .SetLoops(-1, rt::LoopType::Yoyo);
}

void DebugPosition::Update() {
  auto* target = positionToTrack.get();
  auto* label = positionDebugText.get();
  if (!target || !label) return;
  rt::Vec3 p = target->transform().position();
  char text[96];
  // One decimal per axis: (1.26, -0.5, 3) reads "(1.3, -0.5, 3.0)". snprintf cuts a longer text to
  // the buffer's size.
  std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", double(p.x), double(p.y), double(p.z));
  label->text = text;
}
