/*
 * Connects the province list in both directions: names added to the shared collection become
 * options, and a chosen option's text goes into the input field. The collection is followed for
 * the view's whole life, the choice only while it is enabled.
 */
#include "account/login/View_InputLocation.h"

#include "platform/runtime/GameObject.h"

void View_InputLocation::Start() {
  if (!locationDropdown) locationDropdown = gameObject().GetComponent<rt::Dropdown>();
  if (!locationDataObject) return;
  locationDataObject->CityLocation.ObserveAdd()
      .Subscribe([this](const rx::CollectionAddEvent<std::string>& added) {
        if (auto* d = locationDropdown.get()) d->AddOptions({added.value});
      })
      .AddTo(*this);
  OnEnable();
}

void View_InputLocation::OnEnable() {
  // An enable before Start does nothing here, so Start calls this method itself. The listened_
  // check prevents a second listener.
  if (!HasStarted() || listened_) return;
  if (!locationDropdown) locationDropdown = gameObject().GetComponent<rt::Dropdown>();
  auto* d = locationDropdown.get();
  if (!d) return;
  listened_ = d;
  choice_ = d->onValueChanged.AddListener([this](int index) {
    auto* drop = locationDropdown.get();
    auto* field = locationInputField.get();
    if (drop && field && index >= 0 && std::size_t(index) < drop->options.size())
      field->SetText(drop->options[std::size_t(index)].text);
  });
}

void View_InputLocation::OnDisable() {
  if (auto* d = listened_.get()) d->onValueChanged.RemoveListener(choice_);
  listened_.reset();
}
