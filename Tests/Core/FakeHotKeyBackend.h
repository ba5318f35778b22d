#pragma once

#include "Platform/Core/HotKeyBackend.h"

#include <QSet>
#include <QStringList>

// A desktop that records what the hot key components ask of it, refuses combinations marked
// as taken, and presses keys on request.
class TFakeHotKeyBackend final : public THotKeyBackend {
public:
    // Log receives "+Id Flags Code" (hex) for a registration, "-Id" for an unregistration and
    // "gone" when the backend is destroyed; Taken holds refused combinations (Combination()).
    TFakeHotKeyBackend(QStringList& Log, const QSet<quint32>& Taken) : FLog(Log), FTaken(Taken) {}
    ~TFakeHotKeyBackend() override { FLog << QStringLiteral("gone"); }

    static quint32 Combination(quint32 Modifiers, quint8 Code) { return Modifiers << 8 | Code; }

    bool RegisterHotKey(int Id, quint32 Modifiers, quint8 Code) override {
        FLog << QStringLiteral("+%1 %2 %3").arg(Id).arg(Modifiers, 0, 16).arg(Code, 0, 16);
        return !FTaken.contains(Combination(Modifiers, Code));
    }
    void UnregisterHotKey(int Id) override { FLog << QStringLiteral("-%1").arg(Id); }

    void Press(int Id) { Q_EMIT HotKeyPressed(Id); }
    void Lose(int Id) { Q_EMIT HotKeyLost(Id); }

private:
    QStringList& FLog;
    const QSet<quint32>& FTaken;
};
