/*
 * Drives message boxes from outside and checks which result comes back, how buttons, captions and
 * focus are set up, and where things are placed. Two routes are used: RunBox goes through the
 * modal MsgBox call and acts on the box while that call is still waiting, whereas CreateMsgForm
 * hands over a form that can be inspected without running it. The result checks are table-driven,
 * one row per combination of buttons, focus and way of closing. Forms made directly belong to the
 * test, which deletes them.
 */
#include "UI/MsgBox.h"
#include "ModalDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

enum TCloseBy {
    ByEsc,
    ByCloseButton,
    ByEnter,
    ByEscThenCloseButton,
    // The letters shown on the buttons, typed without Alt.
    ByY,
    ByN,
    ByYThenEsc
};

// Runs Action on the box once it is open; returns what MsgBox returned.
int RunBox(QWidget* Owner, TMsgDlgType Kind, TMsgDlgButtons Buttons, int FocusIndex,
           const std::function<void(TMessageForm*)>& Action) {
    // The action has to be registered first, because MsgBox returns only after the box is closed
    // and nothing after it could close the box.
    WhenModalOpen<TMessageForm>(Action);
    return MsgBox(Owner, QStringLiteral("Message"), Kind, Buttons, FocusIndex);
}

} // namespace

// Lets QtTest keep button sets in a data column and fetch them back; it must stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(TMsgDlgButtons)

class MsgBoxTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void Results_data() {
        QTest::addColumn<TMsgDlgButtons>("Buttons");
        QTest::addColumn<int>("FocusIndex");
        // Ways of closing travel as int, hence the casts in the rows, so TCloseBy needs no
        // metatype declaration.
        QTest::addColumn<int>("CloseBy");
        QTest::addColumn<int>("Result");
        QTest::newRow("yes/no esc") << TMsgDlgButtons{mbYes, mbNo} << 0 << int(ByEsc) << int(mrNo);
        QTest::newRow("yes/no close")
            << TMsgDlgButtons{mbYes, mbNo} << 0 << int(ByCloseButton) << int(mrNo);
        QTest::newRow("yes/no enter")
            << TMsgDlgButtons{mbYes, mbNo} << 0 << int(ByEnter) << int(mrYes);
        QTest::newRow("yes/no enter on no")
            << TMsgDlgButtons{mbYes, mbNo} << 1 << int(ByEnter) << int(mrNo);
        QTest::newRow("ok esc") << TMsgDlgButtons{mbOK} << 0 << int(ByEsc) << int(mrOk);
        QTest::newRow("ok enter") << TMsgDlgButtons{mbOK} << 0 << int(ByEnter) << int(mrOk);
        // Closing the window is not the same as Esc here: Esc answers with the lone OK button,
        // closing gives mrCancel.
        QTest::newRow("ok close") << TMsgDlgButtons{mbOK} << 0 << int(ByCloseButton)
                                  << int(mrCancel);
        QTest::newRow("ok/cancel esc")
            << TMsgDlgButtons{mbOK, mbCancel} << 0 << int(ByEsc) << int(mrCancel);
        QTest::newRow("yes/no/cancel close")
            << TMsgDlgButtons{mbYes, mbNo, mbCancel} << 0 << int(ByCloseButton) << int(mrCancel);
        // None of these buttons can act as the cancel button, so Esc has nothing to press and the
        // box must stay open.
        QTest::newRow("abort/retry/ignore: esc ignored, close is abort")
            << TMsgDlgButtons{mbAbort, mbRetry, mbIgnore} << 0 << int(ByEscThenCloseButton)
            << int(mrAbort);
        // FocusIndex counts buttons in the order the box shows them, not in the order of this
        // list: Cancel comes before Retry, so index 1 is Retry.
        QTest::newRow("cancel/retry enter on retry")
            << TMsgDlgButtons{mbRetry, mbCancel} << 1 << int(ByEnter) << int(mrRetry);
        QTest::newRow("ignore close stays cancel")
            << TMsgDlgButtons{mbIgnore} << 0 << int(ByCloseButton) << int(mrCancel);
        // The focus is on No, yet the letter decides: Y answers Yes.
        QTest::newRow("yes/no y on no")
            << TMsgDlgButtons{mbYes, mbNo} << 1 << int(ByY) << int(mrYes);
        QTest::newRow("yes/no n") << TMsgDlgButtons{mbYes, mbNo} << 0 << int(ByN) << int(mrNo);
        QTest::newRow("ok: y is no key of it")
            << TMsgDlgButtons{mbOK} << 0 << int(ByYThenEsc) << int(mrOk);
    }
    void Results() {
        QFETCH(TMsgDlgButtons, Buttons);
        QFETCH(int, FocusIndex);
        QFETCH(int, CloseBy);
        const int Result =
            RunBox(nullptr, mtConfirmation, Buttons, FocusIndex, [CloseBy](TMessageForm* Box) {
                switch (CloseBy) {
                case ByEsc:
                    QTest::keyClick(Box, Qt::Key_Escape);
                    break;
                case ByEnter:
                    // The key goes to the focused button, so FocusIndex determines the answer; the
                    // letter keys below are sent the same way.
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    break;
                case ByEscThenCloseButton:
                    QTest::keyClick(Box, Qt::Key_Escape);
                    // A failing check leaves only this lambda, not the test function around it.
                    QVERIFY(Box->isVisible());
                    Box->close();
                    break;
                case ByY:
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y);
                    break;
                case ByN:
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N);
                    break;
                case ByYThenEsc:
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y);
                    QVERIFY(Box->isVisible());
                    QTest::keyClick(Box, Qt::Key_Escape);
                    break;
                default:
                    Box->close();
                }
            });
        QTEST(Result, "Result");
    }

    void KindsButtonsAndFocus() {
        const struct {
            TMsgDlgType Kind;
            QString Caption;
        } Kinds[] = {{mtWarning, u"警告"_s},
                     {mtError, u"错误"_s},
                     {mtInformation, u"提示"_s},
                     {mtConfirmation, u"确认"_s},
                     {mtCustom, u"Notelark test"_s}};
        // An mtCustom box takes its caption from the display name, so this must be set before the
        // forms are created.
        QGuiApplication::setApplicationDisplayName(u"Notelark test"_s);
        for (const auto& K : Kinds) {
            TMessageForm* Box = CreateMsgForm(nullptr, u"x"_s, K.Kind, {mbOK}, 0);
            QCOMPARE(Box->windowTitle(), K.Caption);
            // The message itself is no QLabel, so finding one means the box has an icon.
            QCOMPARE(bool(Box->findChild<QLabel*>()), K.Kind != mtCustom);
            delete Box;
        }

        // 0x0FFF sets the twelve lowest bits, one for each caption expected below. Focus index 2
        // is OK, which is checked at the end once the box is shown.
        TMessageForm* Box =
            CreateMsgForm(nullptr, u"x"_s, mtInformation, TMsgDlgButtons::FromBits(0x0FFF), 2);
        QStringList Captions;
        for (QPushButton* B : Box->Buttons)
            Captions << B->text();
        QCOMPARE(Captions, QStringList({u"是(&Y)"_s, u"否(&N)"_s, u"确定"_s, u"取消"_s, u"终止"_s,
                                        u"重试"_s, u"忽略"_s, u"全部"_s, u"全部不"_s, u"全部是"_s,
                                        u"帮助"_s, u"关闭"_s}));
        // OK is the default although Yes and No stand before it.
        QVERIFY(Box->Buttons.at(2)->isDefault());
        QCOMPARE(Box->CancelButton, Box->Buttons.at(3));

        // Default button: OK, else Yes, else Retry; cancel button: Cancel, else No, else OK.
        const struct {
            TMsgDlgButtons Buttons;
            QString Default, Cancel;
        } Roles[] = {{{mbYes, mbNo}, u"是(&Y)"_s, u"否(&N)"_s},
                     {{mbRetry, mbCancel}, u"重试"_s, u"取消"_s},
                     {{mbOK, mbIgnore}, u"确定"_s, u"确定"_s},
                     {{mbAbort, mbIgnore}, u""_s, u""_s}};
        for (const auto& R : Roles) {
            std::unique_ptr<TMessageForm> Form(
                CreateMsgForm(nullptr, u"x"_s, mtWarning, R.Buttons, 0));
            QString Default;
            for (QPushButton* B : Form->Buttons)
                if (B->isDefault())
                    Default = B->text();
            QCOMPARE(Default, R.Default);
            // CancelButton is null when no button qualifies, and that case is compared as an empty
            // caption.
            QCOMPARE(Form->CancelButton ? Form->CancelButton->text() : QString(), R.Cancel);
        }
        Box->show();
        // focusWidget() reports nothing until a window of the application is active, so the focus
        // can't be checked earlier.
        QVERIFY(QTest::qWaitForWindowActive(Box));
        QCOMPARE(QApplication::focusWidget(), Box->Buttons.at(2));
        delete Box;
    }

    void Layout() {
        const int HalfScreen = QGuiApplication::primaryScreen()->geometry().width() / 2;
        std::unique_ptr<TMessageForm> Long(
            CreateMsgForm(nullptr, QString(u"word "_s).repeated(200), mtWarning, {mbOK}, 0));
        QVERIFY(Long->MsgLabel->width() <= HalfScreen);
        // The 1000 characters can't fit in half a screen on one line; a height above three lines
        // shows that the text was wrapped, not cut off.
        QVERIFY(Long->MsgLabel->height() > 3 * Long->fontMetrics().height());

        // A one-line message stands beside the icon, as high as the icon.
        std::unique_ptr<TMessageForm> Short(
            CreateMsgForm(nullptr, u"short"_s, mtInformation, {mbOK}, 0));
        const QLabel* Icon = Short->findChild<QLabel*>();
        QCOMPARE(Short->MsgLabel->y(), Icon->y());
        QCOMPARE(Short->MsgLabel->height(), Icon->height());
        // QRect::right() is the last column inside the rectangle: an icon at x 10, 32 wide, gives
        // 41, so text from 42 on passes.
        QVERIFY(Short->MsgLabel->x() > Icon->geometry().right());
        const QPushButton* Ok = Short->Buttons.first();
        QCOMPARE(Ok->x(), (Short->width() - Ok->width()) / 2);
        QVERIFY(Ok->y() > Icon->geometry().bottom());

        // Without an icon the text starts at the margin.
        std::unique_ptr<TMessageForm> Custom(
            CreateMsgForm(nullptr, u"short"_s, mtCustom, {mbOK}, 0));
        // Icon belongs to Short, which must still be alive here; its x serves as the left margin.
        QCOMPARE(Custom->MsgLabel->x(), Icon->x());
    }

    void CentredOverOwner() {
        QWidget Owner;
        Owner.setGeometry(100, 100, 400, 300);
        Owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Owner));
        const QRect Frame = Owner.frameGeometry();
        // QRect::center() would round down for even sizes: a frame at 100, 400 wide, gives 299
        // there and 300 here.
        const QPoint OwnerCentre = Frame.topLeft() + QPoint(Frame.width() / 2, Frame.height() / 2);
        QPoint Centre;
        // The position is taken before closing, and each run overwrites Centre.
        const auto Record = [&Centre](TMessageForm* Box) {
            Centre = Box->frameGeometry().topLeft() + QPoint(Box->width() / 2, Box->height() / 2);
            Box->close();
        };
        RunBox(&Owner, mtInformation, {mbOK}, 0, Record);
        // Horizontal and vertical offsets are added, so being one pixel off in both directions
        // still passes.
        QVERIFY((Centre - OwnerCentre).manhattanLength() <= 2);
        // A minimised owner offers no useful place, so the box is expected in the middle of the
        // owner's screen.
        Owner.showMinimized();
        RunBox(&Owner, mtInformation, {mbOK}, 0, Record);
        const QRect Screen = Owner.screen()->geometry();
        QVERIFY((Centre - Screen.center()).manhattanLength() <= 2);
    }
};

// Supplies main() with a QApplication, which widgets need; the moc include follows because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(MsgBoxTest)
#include "MsgBoxTest.moc"
