#pragma once
// Small start-up components: the stored sound settings applied on creation, the installed
// version label, the social-media links and the developer's position label.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/ui/Graphic.h"

class AppInitializer : public rt::Component {
 public:
  void Awake() override { Init(); }
  void Init();
};

class View_ApplicationVersion : public rt::Component {
 public:
  rt::Ref<rt::Text> applicationVersionText;
  void Start() override;
  void UpdateText(const std::string& version);
};

class OpenURLManager : public rt::Component {
 public:
  std::string facebookURI, instagramURI, websiteURI;
  void OpenFacebookURL();
  void OpenInstagramURL();
  void OpenWebsiteURL();
};

class BetaController : public rt::Component {
 public:
  std::string FacebookURI, InstagramURI;
  rt::Ref<rt::Image> _kuraKuraImage;
  float yoyoHeight = 0.3f;  // units the picture bobs up
  void OpenFacebook();
  void OpenInstagram();
  void ExitApp();
  void StartYoyoAnimation();
};

class DebugPosition : public rt::Component {
 public:
  rt::Ref<rt::GameObject> positionToTrack;
  rt::Ref<rt::Text> positionDebugText;
  void Update() override;
};
