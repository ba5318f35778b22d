#pragma once

// A tab strip whose captions measure exactly 10 pixels per character and 13 pixels high, so
// layouts can be checked to the pixel; plus a log of the strip's events.

#include "UI/AppDataMod.h"
#include "UI/Controls/PadTabSet.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStringList>
#include <QWheelEvent>

class TTestStrip : public TPadTabSet {
public:
    explicit TTestStrip(int Width = 400, int Height = 25) {
        resize(Width, Height);
        OnChange = [this](QObject*, int NewTab, bool& Allow) {
            Log << QStringLiteral("change %1").arg(NewTab);
            Allow = !Refuse;
        };
        OnClick = [this](QObject*) {
            Log << QStringLiteral("click %1").arg(TabIndex());
        };
        OnDblClick = [this](QObject*) {
            Log << QStringLiteral("dblclick");
        };
        OnTabMoved = [this](QObject*, int Old, int New) {
            Log << QStringLiteral("moved %1 %2 [%3]")
                       .arg(Old)
                       .arg(New)
                       .arg(Tabs().Strings().join(u','));
        };
    }

    // Captions of the given pixel widths, each a run of its own letter ("aaaa" measures 40).
    static QStringList Captions(std::initializer_list<int> Widths) {
        QStringList List;
        for (int W : Widths)
            List << QString(W / 10, QChar(char16_t(u'a' + List.size())));
        return List;
    }
    void AddCaptions(std::initializer_list<int> Widths) {
        for (const QString& S : Captions(Widths))
            Tabs().Add(S);
    }
    // Count captions of 30 pixels: tabs 40 wide, 42 with the gap, 8 of them in 400 pixels.
    void AddShortCaptions(int Count) {
        for (int I = 0; I < Count; ++I)
            Tabs().Add(QStringLiteral("abc"));
    }
    QStringList TakeLog() { return std::exchange(Log, {}); }

    QStringList Log;
    bool Refuse = false;

protected:
    int TextWidth(const QString& Text) const override { return 10 * int(Text.size()); }
    int TextHeight() const override { return 13; }
};

// Mouse moves without a button and wheel turns, sent straight to a widget (QTest moves the
// cursor instead, which the offscreen platform does not turn into events).
inline void HoverAt(QWidget* Widget, QPoint Pos) {
    QMouseEvent Event(QEvent::MouseMove, Pos, Widget->mapToGlobal(Pos), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(Widget, &Event);
}

inline void WheelAt(QWidget* Widget, QPoint Pos, int DeltaY) {
    QWheelEvent Event(Pos, Widget->mapToGlobal(Pos), QPoint(), QPoint(0, DeltaY), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Widget, &Event);
}
