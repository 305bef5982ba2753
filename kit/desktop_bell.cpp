#include "kit/desktop_bell.h"

#include <canberra.h>
#include <dlfcn.h>

#include <QGuiApplication>
#include <type_traits>
#include <utility>

namespace gravlet {

struct DesktopBell::Calls {
  decltype(&ca_context_create) create = nullptr;
  decltype(&ca_context_set_driver) setDriver = nullptr;
  decltype(&ca_context_change_props) changeProps = nullptr;
  decltype(&ca_context_open) open = nullptr;
  decltype(&ca_context_play) play = nullptr;
  decltype(&ca_context_destroy) destroy = nullptr;
};

DesktopBell::DesktopBell(std::string library) : library_(std::move(library)) {}

DesktopBell::~DesktopBell() {
  if (context_ != nullptr) calls_->destroy(static_cast<ca_context*>(context_));
  delete calls_;
  if (handle_ != nullptr) dlclose(handle_);
}

bool DesktopBell::Open() {
  handle_ = dlopen(library_.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle_ == nullptr) return false;
  calls_ = new Calls;
  const auto find = [this](auto& call, const char* name) {
    call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(handle_, name));
    return call != nullptr;
  };
  if (!find(calls_->create, "ca_context_create") ||
      !find(calls_->setDriver, "ca_context_set_driver") ||
      !find(calls_->changeProps, "ca_context_change_props") ||
      !find(calls_->open, "ca_context_open") || !find(calls_->play, "ca_context_play") ||
      !find(calls_->destroy, "ca_context_destroy"))
    return false;
  ca_context* context = nullptr;
  if (calls_->create(&context) != CA_SUCCESS) return false;
  context_ = context;
  // The sound server only (PulseAudio, or PipeWire in its place): without
  // one, libcanberra would fall back to ALSA, which reports a missing device
  // on standard error.
  if (calls_->setDriver(context, "pulse") != CA_SUCCESS) return false;
  // The sound server tells the program by its desktop entry, as the desktop does.
  const QByteArray id = QGuiApplication::desktopFileName().toUtf8();
  calls_->changeProps(context, CA_PROP_APPLICATION_ID, id.constData(), nullptr);
  // Opened now rather than by the first play, so a missing server is known
  // once and not asked for again at every refused click.
  return calls_->open(context) == CA_SUCCESS;
}

bool DesktopBell::Ring() {
  if (failed_) return false;
  if (context_ == nullptr && !Open()) {
    failed_ = true;
    return false;
  }
  return calls_->play(static_cast<ca_context*>(context_), 0, CA_PROP_EVENT_ID, "bell",
                      CA_PROP_EVENT_DESCRIPTION, "Refused", nullptr) == CA_SUCCESS;
}

}  // namespace gravlet
