#pragma once

#include <functional>

class QObject;

// A handler told that something happened to Sender, as the components' On... properties hold.
using TNotifyEvent = std::function<void(QObject* Sender)>;
