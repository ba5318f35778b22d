/*
 * Keeps one replaceable factory for the whole program and asks it for a new backend on each call,
 * falling back to one that refuses every registration.
 */
#include "Platform/Core/HotKeyBackend.h"

#include <utility>

namespace {

class TNullHotKeyBackend final : public THotKeyBackend {
public:
    bool RegisterHotKey(int, quint32, quint8) override { return false; }
    void UnregisterHotKey(int) override {}
    bool ServiceAvailable() const override { return false; }
};

THotKeyBackendFactory& Factory() {
    static THotKeyBackendFactory Instance;
    return Instance;
}

} // namespace

std::unique_ptr<THotKeyBackend> CreateHotKeyBackend() {
    std::unique_ptr<THotKeyBackend> Backend;
    // Calling an empty std::function throws; a null result is caught below.
    if (Factory())
        Backend = Factory()();
    if (!Backend)
        Backend = std::make_unique<TNullHotKeyBackend>();
    return Backend;
}

THotKeyBackendFactory SetHotKeyBackendFactory(THotKeyBackendFactory NewFactory) {
    return std::exchange(Factory(), std::move(NewFactory));
}
