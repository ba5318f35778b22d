/*
 * Drives the settings dialog with simulated clicks and key presses, then checks what reaches
 * AppConfig. A modal dialog blocks its caller, so the steps to take inside it are handed over
 * first, through RunConfigDialog for the dialog itself and through AnswerMemo or AnswerDelete for
 * a box opened from within it. Such an answer has to be set up before the click that opens the
 * box. Around each test, init() and cleanup() swap in a fresh folder and a fresh config behind the
 * global pointer. Tests of layout, state line and key editor create the widget directly and skip
 * the modal run.
 */
#include "UI/Dialogs/ConfigFrm.h"
#include "Core/Settings/AppConfigMgr.h"
#include "ModalDialogs.h"
#include "Platform/Core/HotKeyBackend.h"
#include "UI/Controls/HotKeyEdit.h"
#include "UI/Controls/PadMemo.h"
#include "UI/Dialogs/InputFrm.h"
#include "UI/HotKeyState.h"
#include "UI/MsgBox.h"
#include "WidgetTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTranslator>
#include <QtTest>

#include <memory>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// Opens the dialog with ShowConfigDialog, runs Action in it and returns what it returned.
bool RunConfigDialog(int ActivePage, const std::function<void(TConfigForm*)>& Action) {
    // Action has to be registered before the next call, which returns only once the dialog has
    // closed. The result is true after OK and false after a cancel.
    WhenModalOpen<TConfigForm>(Action);
    return ShowConfigDialog(nullptr, ActivePage);
}

// Answers the next custom-text dialog with Text (or cancels it when Text is null).
void AnswerMemo(const QString& Expected, const QString& Text) {
    // Both texts are captured by value because the lambda runs later, when AnswerMemo has returned
    // and its reference parameters may be gone.
    WhenModalOpen<TInputMemoForm>([Expected, Text](TInputMemoForm* Form) {
        QCOMPARE(Form->PromptLabel->text(), u"请输入自定义文本:"_s);
        QCOMPARE(Form->Memo->Text(), Expected);
        // Null is not the same as empty here: QString() leaves the dialog unanswered, while an
        // empty but non-null text would be entered and confirmed with OK.
        if (Text.isNull())
            return;
        Form->Memo->SetText(Text);
        Form->OkButton->click();
    });
}

// Answers the next delete question by closing the box the given way.
void AnswerDelete(const std::function<void(TMessageForm*)>& Close) {
    // Close is copied into the lambda for the same reason as the texts in AnswerMemo: the callers
    // pass temporaries that are gone by the time the box opens.
    WhenModalOpen<TMessageForm>([Close](TMessageForm* Box) {
        QCOMPARE(Box->Message(), u"确实删除吗？"_s);
        QCOMPARE(Box->windowTitle(), u"确认"_s);
        Close(Box);
    });
}

void SelectCustom(TConfigForm* Form, int Row) {
    Form->InsCustomListBox->setCurrentRow(Row);
}

QStringList CustomItems(const TConfigForm* Form) {
    QStringList Items;
    for (int I = 0; I < Form->InsCustomListBox->count(); ++I)
        Items << Form->InsCustomListBox->item(I)->text();
    return Items;
}

// The program's English texts, installed for as long as the object lives.
class TEnglishTexts {
public:
    // Create this before the form under test, so that the captions are looked up in English while
    // the form is being built. After a failed load nothing is installed and Loaded() is false, so
    // a test can stop there and not compare Chinese captions.
    TEnglishTexts() {
        if (FTranslator.load(QStringLiteral(":/i18n/notelark_en.qm")))
            QCoreApplication::installTranslator(&FTranslator);
    }
    // Removing a translator that was not installed does nothing, so a failed load needs no special
    // case.
    ~TEnglishTexts() { QCoreApplication::removeTranslator(&FTranslator); }
    bool Loaded() const { return !FTranslator.isEmpty(); }

private:
    QTranslator FTranslator;
};

// The names come back in list order (Ctrl, Alt, Shift, ...), not in the order they were checked,
// so callers must compare against that order.
QStringList CheckedModifiers(const TConfigForm* Form) {
    QStringList Checked;
    for (int I = 0; I < Form->HotKeyModCheckListBox->count(); ++I)
        if (Form->HotKeyModCheckListBox->item(I)->checkState() == Qt::Checked)
            Checked << Form->HotKeyModCheckListBox->item(I)->text();
    return Checked;
}

} // namespace

class ConfigFrmTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestAppFolder> FFolder;
    // Declared after the folder, so it is destroyed first even if cleanup() did not run.
    std::unique_ptr<TAppConfigMgr> FConfig;

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row, so no row sees
    // settings stored by an earlier one.
    void init() {
        FFolder = std::make_unique<TTestAppFolder>();
        FConfig = std::make_unique<TAppConfigMgr>();
        // ShowConfigDialog is given no config: the dialog and the tests meet in this global
        // pointer, which does not own the object.
        AppConfig = FConfig.get();
    }
    void cleanup() {
        // Teardown runs in the reverse order of init(). The global is cleared first so that it
        // does not point to a destroyed manager.
        AppConfig = nullptr;
        FConfig.reset();
        FFolder.reset();
    }

    void OpensWithTheDefaults() {
        const bool Result = RunConfigDialog(0, [](TConfigForm* Form) {
            QCOMPARE(Form->windowTitle(), u"设置"_s);
            QCOMPARE(Form->PageControl->currentIndex(), 0);
            // The page's first control must have the focus, so the keyboard works without a click.
            QCOMPARE(QApplication::focusWidget(), Form->RunOnStartupCheckBox);
            QVERIFY(Form->RunOnStartupCheckBox->isChecked());
            QVERIFY(Form->MinOnCloseCheckBox->isChecked());
            QCOMPARE(Form->UiLanguageComboBox->currentText(), u"自动"_s);
            QCOMPARE(Form->DblClickTitleButtons->checkedButton()->text(), u"删除页面"_s);
            QCOMPARE(Form->BaseHotKey->text(), u"Z"_s);
            QCOMPARE(CheckedModifiers(Form), QStringList{u"Alt"_s});
            QCOMPARE(Form->InsLineEdit->text(), u"crlf() + chars('-', 80) + crlf()"_s);
            QCOMPARE(Form->InsDateEdit->text(), u"date() + ' ' + time()"_s);
            QCOMPARE(Form->InsLineDateEdit->text(), AppConfig->InsertLineDateText());
            QCOMPARE(Form->InsCustomListBox->count(), 0);
            Form->OkButton->click();
        });
        QVERIFY(Result);
        // OK without a change must write back what was shown. Alt alone is bit value 4; the Ctrl
        // and Shift pair in OkStoresTheControls gives 3.
        QCOMPARE(AppConfig->HotKeyBase(), vkZ);
        QCOMPARE(AppConfig->HotKeyModifiers().Bits(), 4);
        QCOMPARE(AppConfig->DblClickTitleActionType(), dctDeletePage);
    }

    // Pages count from 0. Index 3 is one past the last page and must fall back to page 0, not to
    // the nearest valid page.
    void OpensOnTheRequestedPage_data() {
        QTest::addColumn<int>("ActivePage");
        QTest::addColumn<int>("Shown");
        QTest::addColumn<QString>("Focused");
        QTest::newRow("hot key") << 1 << 1 << "BaseHotKey";
        QTest::newRow("insert text") << 2 << 2 << "InsLineEdit";
        QTest::newRow("out of range") << 3 << 0 << "RunOnStartupCheckBox";
    }
    void OpensOnTheRequestedPage() {
        QFETCH(int, ActivePage);
        RunConfigDialog(ActivePage, [](TConfigForm* Form) {
            // QTEST fetches the expected value from the current row by column name, so the lambda
            // needs no captures. It also does not close the dialog, and the result of the run is
            // ignored.
            QTEST(Form->PageControl->currentIndex(), "Shown");
            QTEST(QApplication::focusWidget()->objectName(), "Focused");
        });
    }

    // OK stores every control; Enter in the hot key editor is OK, not a key.
    void OkStoresTheControls() {
        // The dialog opens on the hot key page, yet controls on the other pages are changed too:
        // OK has to store pages that were not visited.
        const bool Result = RunConfigDialog(1, [](TConfigForm* Form) {
            Form->RunOnStartupCheckBox->setChecked(false);
            Form->UiLanguageComboBox->setCurrentIndex(2);
            QCOMPARE(Form->UiLanguageComboBox->currentText(), QStringLiteral("English"));
            Form->DblClickTitleButtons->button(dctChgPageTitle)->click();
            QListWidget* Mods = Form->HotKeyModCheckListBox;
            Mods->item(0)->setCheckState(Qt::Checked);   // Ctrl
            Mods->item(1)->setCheckState(Qt::Unchecked); // Alt
            // Space toggles the current item, so this covers the keyboard route beside
            // setCheckState. From the default Alt, the steps end at Ctrl and Shift, stored as 3.
            Mods->setCurrentRow(2);                      // Shift, by the keyboard
            QTest::keyClick(Mods, Qt::Key_Space);
            QCOMPARE(CheckedModifiers(Form), QStringList({u"Ctrl"_s, u"Shift"_s}));
            // An emptied text has to be stored as empty and not be replaced by the default
            // expression.
            Form->InsDateEdit->setText(u""_s);
            Form->HistoryLimitEdit->setValue(512);
            Form->PageHistoryCheckBox->setChecked(false);
            // Turning the history off disables the limit editor but must not lose its value: the
            // 512 entered above is still expected in the config afterwards.
            QVERIFY(!Form->HistoryLimitEdit->isEnabled());
            QTest::keyClick(Form->BaseHotKey, Qt::Key_F5);
            QTest::keyClick(Form->BaseHotKey, Qt::Key_Return);
        });
        QVERIFY(Result);
        QVERIFY(!AppConfig->RunOnStartup());
        // This control was not touched, so its default has to survive the round trip.
        QVERIFY(AppConfig->MinOnClose());
        QCOMPARE(AppConfig->UiLanguage(), ulEnglish);
        QCOMPARE(AppConfig->DblClickTitleActionType(), dctChgPageTitle);
        QCOMPARE(AppConfig->HotKeyModifiers().Bits(), 3);
        QCOMPARE(AppConfig->HotKeyBase(), vkF5);
        QCOMPARE(AppConfig->InsertDateText(), u""_s);
        QVERIFY(!AppConfig->PageHistory());
        QCOMPARE(AppConfig->PageHistoryLimitMB(), 512);
    }

    // A cleared editor stores vkNone; Escape in it cancels the dialog.
    void ClearedHotKeyAndEscape() {
        QVERIFY(RunConfigDialog(1, [](TConfigForm* Form) {
            QTest::keyClick(Form->BaseHotKey, Qt::Key_Backspace);
            QCOMPARE(Form->BaseHotKey->text(), u"无"_s);
            Form->OkButton->click();
        }));
        QCOMPARE(AppConfig->HotKeyBase(), vkNone);

        // N is typed and then dropped by Escape. The config still holds vkNone from the first
        // half, so an editor that stored keys at once would show up as vkN below.
        QVERIFY(!RunConfigDialog(1, [](TConfigForm* Form) {
            QTest::keyClick(Form->BaseHotKey, Qt::Key_N);
            QTest::keyClick(Form->BaseHotKey, Qt::Key_Escape);
            QVERIFY(!Form->isVisible());
        }));
        QCOMPARE(AppConfig->HotKeyBase(), vkNone);
    }

    // Since the editor starts at Z, rows that expect vkZ are keys it must ignore. Modifiers are
    // not part of the result, but they decide whether some keys are captured: plain Backspace
    // clears the editor, while Shift+Backspace is taken as the key Back.
    void HotKeyEditCapturesOneKey_data() {
        QTest::addColumn<int>("Key");
        QTest::addColumn<int>("Modifiers");
        QTest::addColumn<int>("Expected");
        const int Shift = Qt::ShiftModifier, Ctrl = Qt::ControlModifier,
                  Keypad = Qt::KeypadModifier;
        // The editor starts at Z.
        QTest::newRow("F5") << int(Qt::Key_F5) << 0 << int(vkF5);
        QTest::newRow("Shift+N is N") << int(Qt::Key_N) << Shift << int(vkN);
        QTest::newRow("Ctrl+Alt+7 is 7")
            << int(Qt::Key_7) << int(Qt::ControlModifier | Qt::AltModifier) << int(vk7);
        QTest::newRow("Backspace clears") << int(Qt::Key_Backspace) << 0 << int(vkNone);
        QTest::newRow("Delete clears") << int(Qt::Key_Delete) << 0 << int(vkNone);
        QTest::newRow("Ctrl+Delete is Delete") << int(Qt::Key_Delete) << Ctrl << int(vkDelete);
        QTest::newRow("Shift+Backspace is Back") << int(Qt::Key_Backspace) << Shift << int(vkBack);
        QTest::newRow("Ctrl+Return is Return") << int(Qt::Key_Return) << Ctrl << int(vkReturn);
        QTest::newRow("Ctrl+Tab is Tab") << int(Qt::Key_Tab) << Ctrl << int(vkTab);
        QTest::newRow("Ctrl+Escape is Escape") << int(Qt::Key_Escape) << Ctrl << int(vkEscape);
        // The keypad flag tells apart keys that share a Qt code: Key_0 with it is Numpad0, not the
        // digit above the letters. Home has no such twin here and stays vkHome.
        QTest::newRow("keypad 0") << int(Qt::Key_0) << Keypad << int(vkNumpad0);
        QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << Keypad << int(vkMultiply);
        QTest::newRow("keypad Home") << int(Qt::Key_Home) << Keypad << int(vkHome);
        QTest::newRow("plain + is no key") << int(Qt::Key_Plus) << 0 << int(vkZ);
        QTest::newRow("Menu") << int(Qt::Key_Menu) << 0 << int(vkApps);
        QTest::newRow("Print") << int(Qt::Key_Print) << 0 << int(vkSnapshot);
        QTest::newRow("Shift alone") << int(Qt::Key_Shift) << Shift << int(vkZ);
        QTest::newRow("unknown key") << int(Qt::Key_Exclam) << Shift << int(vkZ);
    }
    void HotKeyEditCapturesOneKey() {
        QFETCH(int, Key);
        QFETCH(int, Modifiers);
        QFETCH(int, Expected);
        THotKeyEdit Edit;
        // 0x5A is the key code of Z, without modifiers.
        Edit.SetHotKey(0x5A);
        Edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&Edit));
        QTest::keyClick(&Edit, Qt::Key(Key), Qt::KeyboardModifiers(Modifiers));
        QCOMPARE(int(ShortCutToVirtualKey(Edit.HotKey())), Expected);
        QCOMPARE(Edit.text(),
                 Expected == vkNone ? QString(u"无"_s) : VirtualKeyName(TVirtualKey(Expected)));
    }

    // Every key of the table can be chosen with some key Qt reports.
    void EveryTableKeyHasAQtKey() {
        // Works backwards from the result: it collects the codes that whole ranges of Qt keys
        // translate to, then looks up each table key among them. A table key added without a Qt
        // counterpart fails by name.
        std::set<int> Codes;
        // Each key is tried with and without the keypad flag, as some codes come only from the
        // number pad. Keys without a match give 0, as the exclamation mark does at the end.
        const auto Collect = [&Codes](int First, int Last) {
            for (int Key = First; Key <= Last; ++Key)
                for (bool Keypad : {false, true})
                    Codes.insert(QtKeyToVirtualKeyCode(Key, Keypad));
        };
        // For printable ASCII the Qt key values equal the character codes. The special keys start
        // at Key_Escape, and the last two ranges lie outside that block.
        Collect(0x20, 0x7E);
        Collect(Qt::Key_Escape, Qt::Key_Help);
        Collect(Qt::Key_Select, Qt::Key_Select);
        Collect(Qt::Key_Cancel, Qt::Key_Execute);
        for (int Ordinal = 1; Ordinal < VirtualKeyCount; ++Ordinal)
            QVERIFY2(Codes.count(VirtualKeyCode(TVirtualKey(Ordinal))),
                     qPrintable(VirtualKeyName(TVirtualKey(Ordinal))));
        QCOMPARE(QtKeyToVirtualKeyCode(Qt::Key_Exclam, false), 0);
    }

    // The two-line text is stored as comma text and offered back with CR LF, by the button
    // and by a double click.
    void AddAndModifyCustomText() {
        const bool Result = RunConfigDialog(2, [](TConfigForm* Form) {
            AnswerMemo(u""_s, u"a\r\nb c"_s);
            Form->InsCustomAddButton->click();
            // The line break becomes a comma, and the second line is quoted because it contains a
            // space: a and b c turn into a,"b c".
            QCOMPARE(CustomItems(Form), QStringList{u"a,\"b c\""_s});

            // A null answer cancels the memo, so the item must stay as it was. The expected text
            // also proves that the comma text was split back into two lines.
            AnswerMemo(u"a\r\nb c"_s, QString());
            SelectCustom(Form, 0);
            Form->InsCustomModifyButton->click();
            QCOMPARE(CustomItems(Form), QStringList{u"a,\"b c\""_s});

            // The line break at the end must not produce an empty third field: x, y and a final CR
            // LF are stored as x,y.
            AnswerMemo(u"a\r\nb c"_s, u"x\r\ny\r\n"_s);
            QListWidget* List = Form->InsCustomListBox;
            const QRect Item = List->visualItemRect(List->item(0));
            // Item rectangles are in viewport coordinates and the viewport receives the mouse
            // events, so the clicks go there and not to the list widget.
            QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, Item.center());
            QTest::mouseDClick(List->viewport(), Qt::LeftButton, {}, Item.center());
            QCOMPARE(CustomItems(Form), QStringList{u"x,y"_s});
            QCOMPARE(List->currentRow(), 0);
            Form->OkButton->click();
        });
        QVERIFY(Result);
        QCOMPARE(AppConfig->InsertCustomList(), QStringList{u"x,y"_s});
    }

    // Edits stay in the list box until OK. Starting from x,y, the add appends new, the change
    // turns x into changed, and the delete removes y, leaving changed,new in the box while the
    // config keeps x,y.
    void CancelLeavesTheCustomList() {
        AppConfig->SetInsertCustomList({u"x"_s, u"y"_s});
        const bool Result = RunConfigDialog(2, [](TConfigForm* Form) {
            AnswerMemo(u""_s, u"new"_s);
            Form->InsCustomAddButton->click();
            SelectCustom(Form, 0);
            AnswerMemo(u"x"_s, u"changed"_s);
            Form->InsCustomModifyButton->click();
            SelectCustom(Form, 1);
            // Button 0 is Yes; DeleteAsks uses button 1 as the answer that keeps the item.
            AnswerDelete([](TMessageForm* Box) { Box->Buttons.at(0)->click(); });
            Form->InsCustomDeleteButton->click();
            QCOMPARE(CustomItems(Form), QStringList({u"changed"_s, u"new"_s}));
            Form->CancelButton->click();
        });
        QVERIFY(!Result);
        QCOMPARE(AppConfig->InsertCustomList(), QStringList({u"x"_s, u"y"_s}));
    }

    // Only Yes deletes; without a selection nothing is asked.
    void DeleteAsks() {
        AppConfig->SetInsertCustomList({u"x"_s, u"y"_s});
        RunConfigDialog(2, [](TConfigForm* Form) {
            SelectCustom(Form, 1);
            // Escape, closing the window and the second button must each count as No, so both
            // items are still there after three questions.
            AnswerDelete([](TMessageForm* Box) { QTest::keyClick(Box, Qt::Key_Escape); });
            Form->InsCustomDeleteButton->click();
            AnswerDelete([](TMessageForm* Box) { Box->close(); });
            Form->InsCustomDeleteButton->click();
            AnswerDelete([](TMessageForm* Box) { Box->Buttons.at(1)->click(); });
            Form->InsCustomDeleteButton->click();
            QCOMPARE(CustomItems(Form), QStringList({u"x"_s, u"y"_s}));

            // Return goes to whichever widget has the focus when the box opens, so this also
            // checks that the box starts on Yes.
            AnswerDelete(
                [](TMessageForm* Box) { QTest::keyClick(Box->focusWidget(), Qt::Key_Return); });
            Form->InsCustomDeleteButton->click();
            QCOMPARE(CustomItems(Form), QStringList{u"x"_s});
            // Clearing the selection does not reset the list's current row, so this catches
            // buttons that go by currentRow() instead of the selection.
            Form->InsCustomListBox->clearSelection();

            // A dialog opened now would be reported and closed by the check below.
            bool Asked = false;
            // If a question did open, its own event loop would run this timer, which notes the box
            // and closes it. The test then fails instead of hanging.
            QTimer::singleShot(0, [&Asked] {
                if (auto* Box = qobject_cast<TMessageForm*>(QApplication::activeModalWidget())) {
                    Asked = true;
                    Box->done(mrNo);
                }
            });
            Form->InsCustomDeleteButton->click();
            Form->InsCustomModifyButton->click();
            // With no box open, the timer has not run yet. It must fire here, while Asked, which
            // it holds by reference, still exists.
            QTest::qWait(10);
            QVERIFY(!Asked);
            QCOMPARE(CustomItems(Form), QStringList{u"x"_s});
        });
    }

    // The hot key page says whether the hot key works; where it does not, it names the way
    // round it, whole, below the hot key's controls.
    void HotKeyPageSaysWhetherTheHotKeyWorks_data() {
        // DesktopTrigger is the desktop's own name for the keys. Without one the text merely says
        // that the hot key works.
        QTest::addColumn<bool>("Active");
        QTest::addColumn<QString>("DesktopTrigger");
        QTest::addColumn<QString>("Text");
        QTest::newRow("works") << true << QString() << "热键已生效。";
        QTest::newRow("works, keys named by the desktop")
            << true << "Ctrl+Alt+Z"
            << "热键已生效：桌面设置的按键为 Ctrl+Alt+Z。";
        QTest::newRow("does not")
            << false << QString()
            << "热键未生效：可在桌面设置中添加运行 notelark 的快捷键来显示窗口。";
    }
    void HotKeyPageSaysWhetherTheHotKeyWorks() {
        QFETCH(bool, Active);
        QFETCH(QString, DesktopTrigger);
        SetHotKeyStateSource([Active] { return Active; });
        SetHotKeyTriggerSource([DesktopTrigger] { return DesktopTrigger; });
        // The sources are global and a failed QVERIFY returns at once, so a guard resets them.
        // Otherwise later tests would read this row's state.
        const auto Reset = qScopeGuard([] {
            SetHotKeyStateSource({});
            SetHotKeyTriggerSource({});
        });
        TConfigForm Form;
        Form.show();
        Form.SetActivePage(TConfigForm::HotKeyPage);
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QLabel* Line = Form.HotKeyStateLabel;
        QTEST(Line->text(), "Text");
        QVERIFY(Line->isVisible());
        QVERIFY(Line->geometry().top() >= Form.GroupBox2->geometry().bottom());
        QVERIFY(Line->parentWidget()->rect().contains(Line->geometry()));
        // A wrapped text can fit in width and still lose its last line, so the label must be at
        // least as high as the text needs at its present width.
        QVERIFY(Line->height() >= Line->heightForWidth(Line->width()));
    }

    // A key set on the page is tried on the desktop at once: the line says whether that key
    // would work, also after an earlier one was taken.
    void HotKeyPageTriesTheKeySetInIt() {
        // The state source keeps saying no, so a positive line can only come from the probe.
        SetHotKeyStateSource([] { return false; });
        // Refuses exactly Alt+Z and accepts any other combination.
        SetHotKeyProbe([](quint32 Modifiers, quint8 Code) -> std::optional<bool> {
            return !(Modifiers == MOD_ALT && Code == VirtualKeyCode(vkZ));
        });
        const auto Reset = qScopeGuard([] {
            SetHotKeyStateSource({});
            SetHotKeyProbe({});
        });
        TConfigForm Form;
        Form.HotKeyModCheckListBox->item(1)->setCheckState(Qt::Checked); // Alt
        Form.BaseHotKey->SetHotKey(VirtualKeyToShortCut(vkZ));
        QCOMPARE(Form.HotKeyStateLabel->text(), HotKeyStateText(false));
        Form.BaseHotKey->SetHotKey(VirtualKeyToShortCut(vkQ));
        QCOMPARE(Form.HotKeyStateLabel->text(), HotKeyStateText(true));
        // Back to Alt+Z, which the probe refuses. Adding Ctrl makes it Ctrl+Alt+Z, which is
        // accepted, so a change in the modifier list has to start a new try as well as a change of
        // key.
        Form.BaseHotKey->SetHotKey(VirtualKeyToShortCut(vkZ));
        Form.HotKeyModCheckListBox->item(0)->setCheckState(Qt::Checked); // Ctrl
        QCOMPARE(Form.HotKeyStateLabel->text(), HotKeyStateText(true));
    }

    void NothingIsClipped_data() {
        QTest::addColumn<bool>("English");
        QTest::newRow("Chinese") << false;
        QTest::newRow("English") << true;
    }
    // At the designed size every caption fits its control, every control its page, and no
    // caption runs into its neighbour, in either language.
    void NothingIsClipped() {
        QFETCH(bool, English);
        // Declared before the form, so the translator is installed before the captions are made
        // and removed only after the form is gone.
        std::unique_ptr<TEnglishTexts> Texts;
        if (English) {
            Texts = std::make_unique<TEnglishTexts>();
            QVERIFY(Texts->Loaded());
        }
        TConfigForm Form;
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QCOMPARE(Form.size(), QSize(302, 297));
        QCOMPARE(Form.OkButton->geometry(), QRect(140, 270, 75, 21));
        QCOMPARE(Form.windowTitle(), English ? QStringLiteral("Settings") : QStringLiteral("设置"));
        // Each page is made current in turn because widgets on a hidden page are not visible and
        // would be skipped below.
        for (int Page = 0; Page < Form.PageControl->count(); ++Page) {
            Form.PageControl->setCurrentIndex(Page);
            QCoreApplication::processEvents();
            // The search is recursive, so it also finds controls nested inside group boxes.
            const QList<QWidget*> Shown = Form.PageControl->widget(Page)->findChildren<QWidget*>();
            for (QWidget* W : Shown) {
                // Viewports and scroll bars are laid out by their scroll area, not placed by hand,
                // so they are left out.
                if (!W->isVisible() || W->parentWidget()->inherits("QAbstractScrollArea"))
                    continue;
                const QString Name =
                    W->objectName() + u" "_s + QLatin1StringView(W->metaObject()->className());
                // A widget's geometry is relative to its direct parent, which may be a group box,
                // so that parent is the frame to check against and not the page.
                QVERIFY2(W->parentWidget()->rect().contains(W->geometry()), qPrintable(Name));
                // The style's smallest push button is wider than the designed ones: their text
                // is what must fit.
                if (auto* Button = qobject_cast<QPushButton*>(W))
                    QVERIFY2(W->fontMetrics().horizontalAdvance(Button->text()) + 8 <= W->width(),
                             qPrintable(Name));
                // A line that wraps fits by its height (checked with the hot key's state).
                else if ((qobject_cast<QLabel*>(W) && !qobject_cast<QLabel*>(W)->wordWrap()) ||
                         qobject_cast<QAbstractButton*>(W) || qobject_cast<QComboBox*>(W))
                    QVERIFY2(W->width() >= W->sizeHint().width(), qPrintable(Name));
                // Captions are placed by hand: a longer one must not reach the next control.
                for (QWidget* Other : Shown)
                    if (Other != W && Other->isVisible() &&
                        Other->parentWidget() == W->parentWidget() &&
                        (qobject_cast<QLabel*>(W) || qobject_cast<QAbstractButton*>(W)))
                        QVERIFY2(!W->geometry().intersects(Other->geometry()),
                                 qPrintable(Name + u" overlaps "_s + Other->objectName()));
            }
        }
        // The check list shows its four items without scrolling.
        QListWidget* Mods = Form.HotKeyModCheckListBox;
        // QRect::bottom() is the last row inside the rectangle, hence the strict comparison: in a
        // viewport 60 pixels high, a bottom of 59 fits and 60 is cut off.
        QVERIFY(Mods->visualItemRect(Mods->item(3)).bottom() < Mods->viewport()->height());
    }

    void SavesScreenshot() {
        const QString Dir = qEnvironmentVariable("NOTELARK_SCREENSHOT_DIR");
        if (Dir.isEmpty())
            QSKIP("NOTELARK_SCREENSHOT_DIR not set");
        AppConfig->SetInsertCustomList({u"\"'abc' + date()\""_s, u"a,\"b c\""_s});
        TConfigForm Form;
        // ShowConfigDialog is not used here, so the settings, including the sample texts set
        // above, have to be loaded into the controls by hand.
        Form.SettingsToControls();
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        // The order follows the page numbers, since the loop uses one index for both.
        const char* const Files[] = {"config-general.png", "config-hotkey.png",
                                     "config-insert.png"};
        for (int Page = 0; Page < 3; ++Page) {
            Form.SetActivePage(Page);
            // Lets the layout and paint work caused by the page change finish before the picture
            // is taken.
            QCoreApplication::processEvents();
            QVERIFY(Form.grab().save(QDir(Dir).filePath(QString::fromLatin1(Files[Page]))));
        }
    }
};

QTEST_MAIN(ConfigFrmTest)
#include "ConfigFrmTest.moc"
