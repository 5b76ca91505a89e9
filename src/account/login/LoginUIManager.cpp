/*
 * Rechecks a form's button whenever one of that form's inputs changes. The checks read the name
 * and the agreement from the widgets themselves, but take the province from currentDropDownValue,
 * which the list callbacks must update first. Listeners are added in Start and removed in
 * OnDestroy, so they stay attached while the component is disabled.
 */
#include "account/login/LoginUIManager.h"

namespace {

// The text of option `index` of `list`, empty when there is no such option.
std::string OptionText(const rt::Dropdown* list, std::int32_t index) {
  if (!list || index < 0 || std::size_t(index) >= list->options.size()) return {};
  return list->options[std::size_t(index)].text;
}

template <class W, class... A, class F>
void Listen(rt::Ref<W>& widget, rt::Notification<A...> W::*event, F fn, std::vector<std::function<void()>>& detach) {
  // A widget that is not set is skipped. The detach step looks the widget up again through its own
  // copy of the reference, because the widget may be destroyed before this component.
  if (W* w = widget.get()) {
    auto id = (w->*event).AddListener(fn);
    detach.push_back([ref = widget, event, id] {
      if (W* w2 = ref.get()) (w2->*event).RemoveListener(id);
    });
  }
}

}  // namespace

void LoginUIManager::Start() {
  Listen(login_Username, &rt::InputField::onValueChanged, [this](const std::string&) { CheckLoginButton(); }, detach_);
  Listen(login_Provinsi, &rt::Dropdown::onValueChanged, [this](int i) {
    currentDropDownValue = i;
    CheckLoginButton();
  }, detach_);
  Listen(register_Username, &rt::InputField::onValueChanged, [this](const std::string&) { CheckRegisterButton(); },
         detach_);
  Listen(register_Provinsi, &rt::Dropdown::onValueChanged, [this](int i) {
    currentDropDownValue = i;
    CheckRegisterButton();
  }, detach_);
  Listen(register_Agreement, &rt::Toggle::onValueChanged, [this](bool) { CheckRegisterButton(); }, detach_);
  CheckLoginButton();
}

void LoginUIManager::OnDestroy() {
  for (auto& d : detach_) d();
  detach_.clear();
}

// Index 0 is the starting value, so a typed name is enough when the first option has a text; if
// that text is empty, the button stays disabled.
void LoginUIManager::CheckLoginButton() {
  auto* name = login_Username.get();
  bool ok = name && !name->text().empty() && !OptionText(login_Provinsi.get(), currentDropDownValue).empty();
  if (auto* b = button_Login.get()) b->interactable = ok;
}

void LoginUIManager::CheckRegisterButton() {
  auto* name = register_Username.get();
  auto* agree = register_Agreement.get();
  bool ok = name && !name->text().empty() &&
            !OptionText(register_Provinsi.get(), currentDropDownValue).empty() && agree && agree->isOn();
  if (auto* b = button_Register.get()) b->interactable = ok;
}
