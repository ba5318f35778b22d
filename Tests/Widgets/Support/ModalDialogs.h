#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>

#include <functional>

// Runs Action on the next modal dialog of type TForm once it is open and active; call it just
// before the code that opens the dialog with exec(). It waits for that dialog (up to five
// seconds), so a dialog opened only after others have closed, or after queued work, is found
// too. A dialog still open after Action (a check in it failed) is closed, so the test never
// hangs.
template <class TForm>
void WhenModalOpen(const std::function<void(TForm*)>& Action, int AttemptsLeft = 500) {
    QTimer::singleShot(AttemptsLeft == 500 ? 0 : 10, [Action, AttemptsLeft] {
        auto* Form = qobject_cast<TForm*>(QApplication::activeModalWidget());
        if (!Form && AttemptsLeft > 0) {
            WhenModalOpen<TForm>(Action, AttemptsLeft - 1);
            return;
        }
        QVERIFY(Form);
        QVERIFY(QTest::qWaitForWindowActive(Form));
        Action(Form);
        if (Form->isVisible())
            static_cast<QDialog*>(Form)->done(
                QDialog::Rejected); // public there, not in every subclass
    });
}

// Types Text character by character; works for any characters, unlike QTest::keyClicks.
inline void TypeText(QWidget* Widget, const QString& Text) {
    for (QChar C : Text)
        QTest::sendKeyEvent(QTest::Click, Widget, Qt::Key_unknown, QString(C), {});
}
