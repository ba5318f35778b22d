#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>

#include <functional>

// Runs Action on the next modal dialog of type TForm once it is open and active; call it just
// before the code that opens the dialog with exec(). A dialog still open after Action (a check
// in it failed) is closed, so the test never hangs.
template <class TForm> void WhenModalOpen(const std::function<void(TForm*)>& Action) {
    QTimer::singleShot(0, [Action] {
        auto* Form = qobject_cast<TForm*>(QApplication::activeModalWidget());
        QVERIFY(Form);
        QVERIFY(QTest::qWaitForWindowActive(Form));
        Action(Form);
        if (Form->isVisible())
            Form->done(QDialog::Rejected);
    });
}

// Types Text character by character; works for any characters, unlike QTest::keyClicks.
inline void TypeText(QWidget* Widget, const QString& Text) {
    for (QChar C : Text)
        QTest::sendKeyEvent(QTest::Click, Widget, Qt::Key_unknown, QString(C), {});
}
