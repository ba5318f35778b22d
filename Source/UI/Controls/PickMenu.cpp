#include "UI/Controls/PickMenu.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QProxyStyle>

namespace {

class TScrollingMenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                  QStyleHintReturn* Return) const override {
        if (Hint == SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }
};

bool AllSame(const QString& Text) {
    return std::all_of(Text.cbegin(), Text.cend(), [&](QChar C) { return C == Text.front(); });
}

} // namespace

TPickMenu::TPickMenu(QWidget* Parent) : QMenu(Parent) {
    auto* Style = new TScrollingMenuStyle;
    Style->setParent(this);
    setStyle(Style);
    // Chinese characters come from an input method.
    setAttribute(Qt::WA_InputMethodEnabled);
}

void TPickMenu::Clear() {
    clear();
    FTitles.clear();
    FSelected = nullptr;
    FTyped.clear();
}

QAction* TPickMenu::AddPage(const QString& Caption, const QString& Title) {
    FTitles.append(Title);
    return addAction(Caption);
}

void TPickMenu::showEvent(QShowEvent* Event) {
    QMenu::showEvent(Event);
    FTyped.clear();
    // Once the menu has settled where it opens: opening scrolls it back to its top.
    QMetaObject::invokeMethod(this, &TPickMenu::ShowSelected, Qt::QueuedConnection);
}

void TPickMenu::ShowSelected() {
    if (!FSelected || !isVisible())
        return;
    // Making the item active scrolls it into view; it is not left active, so that the arrow keys
    // start from the first page shown, as in any menu, and its mark shows it.
    setActiveAction(FSelected);
    setActiveAction(nullptr);
}

void TPickMenu::keyPressEvent(QKeyEvent* Event) {
    const QString Text = Event->text();
    const bool Command =
        Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // A blank is part of a title once typing has begun; before, it works the menu.
    const bool Typing = !Command && !Text.isEmpty() && Text.front().isPrint() &&
                        (!Text.trimmed().isEmpty() || !FTyped.isEmpty());
    if (!Typing) {
        QMenu::keyPressEvent(Event);
        return;
    }
    Typed(Text);
    Event->accept();
}

void TPickMenu::inputMethodEvent(QInputMethodEvent* Event) {
    if (!Event->commitString().isEmpty())
        Typed(Event->commitString());
    Event->accept();
}

void TPickMenu::Typed(const QString& Text) {
    if (!FSinceTyped.isValid() || FSinceTyped.elapsed() > TypingPauseMs)
        FTyped.clear();
    FSinceTyped.start();
    FTyped += Text;
    const int Current = int(actions().indexOf(activeAction()));
    // A first key looks past the active page, so that it moves on; further keys refine the
    // text, which the active page may still match.
    int Found = FindTitle(FTyped, FTyped.size() == Text.size() ? Current + 1 : Current);
    // The same letter again and again steps through the pages that begin with it.
    if (Found < 0 && AllSame(FTyped))
        Found = FindTitle(FTyped.left(1), Current + 1);
    if (Found >= 0)
        setActiveAction(actions().at(Found));
}

int TPickMenu::FindTitle(const QString& Text, int From) const {
    const int Count = int(FTitles.size());
    for (int Step = 0; Step < Count; ++Step) {
        const int I = (qMax(From, 0) + Step) % Count;
        if (FTitles.at(I).startsWith(Text, Qt::CaseInsensitive))
            return I;
    }
    return -1;
}
