// The note window's editing commands: find and replace through their dialogs, font, colour and
// word wrap, files loaded, saved and dropped, the insert commands and the standard edit actions.
#include "UI/MainWindow/MainFrmEditing.h"
#include "Core/AppUtils.h"
#include "Core/ModuleObjects.h"
#include "Core/Settings/AppConfigMgr.h"
#include "Core/Store/DataManager.h"
#include "ModalDialogs.h"
#include "UI/Controls/MenuList.h"
#include "UI/Controls/PadMemo.h"
#include "UI/Controls/PadTabSet.h"
#include "UI/Dialogs/FindReplaceFrm.h"
#include "UI/Dialogs/FontFrm.h"
#include "UI/Dialogs/SaveEncodingChoice.h"
#include "UI/MainWindow/MainFrm.h"
#include "UI/MainWindow/MainFrmPages.h"
#include "UI/MsgBox.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStringEncoder>
#include <QTextBlock>
#include <QtTest>

#include <memory>

namespace {

// A note window on a program folder of its own, with the objects it needs around it.
struct TWindowFixture {
    // Members are built from top to bottom and destroyed in reverse, so the window goes first,
    // while the module objects and the folder still exist. Keep this order.
    TTestAppFolder Folder;
    TModuleObjects Modules;
    TMainForm Window;
};

// The next step shows the not-found box for Text.
void ExpectNotFound(const QString& Text) {
    // Text is captured by value because the handler runs after this function has returned.
    WhenModalOpen<TMessageForm>([Text](TMessageForm* Box) {
        QCOMPARE(Box->Message(), QStringLiteral("找不到“%1”").arg(Text));
        // Closing the box lets the blocked search command return to the test.
        Box->done(mrOk);
    });
}

// Types the name, as selectFile() does not select a file the dialog has not listed yet.
void Choose(QFileDialog* Dialog, const QString& FileName) {
    // fileNameEdit is the name Qt gives the field in its own file dialog; a native system dialog
    // would have no such child widget.
    auto* NameEdit = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(NameEdit);
    NameEdit->setText(FileName);
    // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
    // virtual, so the file dialog's own checks still run.
    static_cast<QDialog*>(Dialog)->accept();
}

// The next step asks for a file: FileName is chosen.
void ChooseFileWhenAsked(const QString& FileName) {
    WhenModalOpen<QFileDialog>([FileName](QFileDialog* Dialog) { Choose(Dialog, FileName); });
}

QByteArray ReadAll(const QString& FileName) {
    QFile File(FileName);
    // The marker text keeps a file that cannot be opened from passing for an empty one in a
    // comparison.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<unreadable>");
}

void WriteAll(const QString& FileName, const QByteArray& Bytes) {
    // Opened without text mode, so marks and line breaks reach the disk exactly as given.
    QFile File(FileName);
    QVERIFY(File.open(QIODevice::WriteOnly));
    QCOMPARE(File.write(Bytes), Bytes.size());
}

QMenu* InsertMenu(TMainForm& Window) {
    return Named<QMenu>(Window, u"InsertMenu");
}

QList<QAction*> CustomInsertItems(TMainForm& Window) {
    QMenu* Menu = InsertMenu(Window);
    const QList<QAction*> Items = Menu->actions();
    const qsizetype First = Items.indexOf(Named<QAction>(*Menu, u"InsertN1Item"));
    const qsizetype Last = Items.indexOf(Named<QAction>(*Menu, u"InsertN2Item"));
    // Takes what lies strictly between the two separators: at positions 3 and 6 this is mid(4, 2),
    // two items. Adjacent separators give a length of 0 and so an empty list.
    return Items.mid(First + 1, Last - First - 1);
}

// Showing the menu is what brings its custom items up to date. popup() returns at once, unlike
// exec(), so the menu can be hidden again straight away.
void OpenInsertMenu(TMainForm& Window) {
    InsertMenu(Window)->popup(Window.mapToGlobal(QPoint(10, 10)));
    InsertMenu(Window)->hide();
}

} // namespace

// Each test gets a window and a program folder of its own through init and cleanup, so settings
// and pages do not carry over. The helpers below reach through F and are valid only between those
// two.
class MainFrmEditingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> F;

    TMainForm& Window() { return F->Window; }
    QAction* Action(QStringView Name) { return Window().ActionByName(Name); }
    // Looks up the active page at each call. After a page is added or a file loaded, Memo() means
    // the new page, while a reference kept from before still means the old one.
    TPadMemo& Memo() { return *Window().Pages()->ActiveMemo(); }
    QPair<int, int> Selection() { return {Memo().SelStart(), Memo().SelLength()}; }
    // Returns the dialog only if the window has exactly one of that type, hidden ones included. A
    // second instance therefore gives null and fails the test, just like a missing one.
    template <class TDialog> TDialog* Dialog() {
        const auto Found = Window().findChildren<TDialog*>();
        return Found.size() == 1 ? Found.first() : nullptr;
    }
    void ClickFindNext(TSearchDialog* Dialog) {
        QTest::mouseClick(Dialog->FindNextButton, Qt::LeftButton);
    }

private Q_SLOTS:
    // The window has to be active before a test sends keys or checks the focus.
    void init() {
        F = std::make_unique<TWindowFixture>();
        Window().show();
        QVERIFY(QTest::qWaitForWindowActive(&Window()));
    }
    void cleanup() { F.reset(); }

    void FindDialogSearchesTheSelectedPageWithItsOptions() {
        Memo().SetText(QStringLiteral("abc ABC abc"));
        Action(u"FindAction")->trigger();
        auto* Find = Dialog<TFindDialog>();
        QVERIFY(Find && Find->isVisible());
        QVERIFY(Find->DownRadio->isChecked());
        QVERIFY(!Find->FindNextButton->isEnabled()); // nothing to search for yet
        QTest::keyClicks(Find->FindEdit, QStringLiteral("abc"));

        ClickFindNext(Find);
        // The text has abc at 0, ABC at 4 and abc at 8. Each search goes on from the current
        // selection.
        QCOMPARE(Selection(), qMakePair(0, 3));
        ClickFindNext(Find);
        QCOMPARE(Selection(), qMakePair(4, 3)); // ABC: case ignored
        Find->MatchCaseCheck->setChecked(true);
        ClickFindNext(Find);
        QCOMPARE(Selection(), qMakePair(8, 3));
        // Nothing follows the match at 8 and the search does not wrap round to 0, so the box
        // appears and the selection stays.
        ExpectNotFound(QStringLiteral("abc"));
        ClickFindNext(Find);
        QCOMPARE(Selection(), qMakePair(8, 3));

        Find->UpRadio->setChecked(true);
        ClickFindNext(Find);
        // Going up from 8 with match case on, ABC at 4 is skipped and the match at 0 found.
        QCOMPARE(Selection(), qMakePair(0, 3));
        // F3 repeats the last search with its options: up, match case.
        ExpectNotFound(QStringLiteral("abc"));
        Action(u"FindNextAction")->trigger();

        // Opened again: the same dialog, brought forward; it works on the page selected now.
        Action(u"NewPageAction")->trigger();
        Memo().SetText(QStringLiteral("x abc abc"));
        Action(u"FindAction")->trigger();
        // Compares pointers: the command reuses the dialog it made before.
        QCOMPARE(Dialog<TFindDialog>(), Find);
        Find->DownRadio->setChecked(true);
        Find->WholeWordCheck->setChecked(true);
        ClickFindNext(Find);
        // The abc at 2 is on the new page, which shows that the open dialog does not hold on to
        // the page it was opened for.
        QCOMPARE(Selection(), qMakePair(2, 3));
    }

    // A search dialog that opens starts with the text searched for last, in either dialog; one
    // open already keeps what is typed in it.
    void SearchDialogsOpenWithTheLastSearchText() {
        Memo().SetText(QStringLiteral("abc"));
        Action(u"FindAction")->trigger();
        auto* Find = Dialog<TFindDialog>();
        QTest::keyClicks(Find->FindEdit, QStringLiteral("ab"));
        ClickFindNext(Find);
        // Rejecting only hides the dialog; the same object is opened again at the end of this
        // test.
        Find->reject();
        Action(u"ReplaceAction")->trigger();
        auto* Replace = Dialog<TReplaceDialog>();
        QCOMPARE(Replace->FindEdit->text(), QStringLiteral("ab"));
        Replace->FindEdit->setText(QStringLiteral("bc"));
        // The earlier search left "ab" selected, and a search down from its end at 2 would miss
        // the bc that starts at 1.
        Memo().Select(0, 0);
        ClickFindNext(Replace);
        QCOMPARE(Selection(), qMakePair(1, 2));
        Replace->FindEdit->setText(QStringLiteral("typed"));
        Action(u"ReplaceAction")->trigger();
        QCOMPARE(Replace->FindEdit->text(), QStringLiteral("typed"));
        Action(u"FindAction")->trigger();
        // "bc" was the last text searched for; "typed" was only entered in the other dialog, so it
        // must not show up here.
        QCOMPARE(Find->FindEdit->text(), QStringLiteral("bc"));
    }

    void FindNextBeforeAnySearchOpensTheFindDialog() {
        Memo().SetText(QStringLiteral("abc abc"));
        // With no search to repeat, the command opens the dialog instead of searching for empty
        // text, and the selection stays at 0.
        Action(u"FindNextAction")->trigger();
        QVERIFY(Dialog<TFindDialog>() && Dialog<TFindDialog>()->isVisible());
        QCOMPARE(Selection(), qMakePair(0, 0));
    }

    void ReplaceDialogSearchesDownAndReplacesTheMatch() {
        Memo().SetText(QStringLiteral("abc ABC abc"));
        // The caret is at the very end, where the two directions differ: a search up would find
        // abc at 8, a search down finds nothing.
        Memo().Select(11, 0);
        // The find dialog says up; a search from the replace dialog goes down all the same,
        // and so does F3 after it.
        Action(u"FindAction")->trigger();
        Dialog<TFindDialog>()->UpRadio->setChecked(true);
        Action(u"ReplaceAction")->trigger();
        auto* Replace = Dialog<TReplaceDialog>();
        QVERIFY(Replace && Replace->isVisible());
        QTest::keyClicks(Replace->FindEdit, QStringLiteral("abc"));
        QTest::keyClicks(Replace->ReplaceEdit, QStringLiteral("xy"));
        ExpectNotFound(QStringLiteral("abc"));
        ClickFindNext(Replace);
        Memo().Select(0, 0);
        Action(u"FindNextAction")->trigger();
        // The caret is at 0, so a repeated search that still went up would find nothing; the match
        // at 0 shows it goes down.
        QCOMPARE(Selection(), qMakePair(0, 3));

        // Replace: the selection is the search text (case ignored), so it is replaced and the
        // next match selected.
        Memo().Select(4, 3);
        // ABC at 4 becomes xy, one unit shorter, so the last abc moves from 8 to 7 and is selected
        // there.
        QTest::mouseClick(Replace->ReplaceButton, Qt::LeftButton);
        QCOMPARE(Memo().Text(), QStringLiteral("abc xy abc"));
        QCOMPARE(Selection(), qMakePair(7, 3));
        // The last match is replaced first and the search after it fails, so the box appears
        // although the text has changed.
        ExpectNotFound(QStringLiteral("abc"));
        QTest::mouseClick(Replace->ReplaceButton, Qt::LeftButton);
        QCOMPARE(Memo().Text(), QStringLiteral("abc xy xy"));
        // A selection that is not the search text is only searched past.
        Memo().Select(0, 2);
        ExpectNotFound(QStringLiteral("abc"));
        // Only "ab" is selected, so nothing is replaced. The search runs down from there, and the
        // abc at 0 starts before that point, so it is not found.
        QTest::mouseClick(Replace->ReplaceButton, Qt::LeftButton);
        QCOMPARE(Memo().Text(), QStringLiteral("abc xy xy"));
        Memo().Select(0, 3);
        // With match case on, the selected abc still matches exactly and is replaced; only the
        // search for a next one fails.
        Replace->MatchCaseCheck->setChecked(true);
        ExpectNotFound(QStringLiteral("abc"));
        QTest::mouseClick(Replace->ReplaceButton, Qt::LeftButton);
        QCOMPARE(Memo().Text(), QStringLiteral("xy xy xy"));
        // Each replacement undoes on its own.
        Memo().undo();
        QCOMPARE(Memo().Text(), QStringLiteral("abc xy xy"));
    }

    // Search text, Tab, replacement: what the user typed lands in the replacement field, and
    // Tab goes on through the options to the buttons.
    void ReplaceDialogTabsFromSearchToReplacementToOptionsToButtons() {
        Action(u"ReplaceAction")->trigger();
        auto* Replace = Dialog<TReplaceDialog>();
        QVERIFY(QTest::qWaitForWindowActive(Replace));
        // Focus arrives through the event loop, so this polls for it instead of checking once.
        QTRY_COMPARE(QApplication::focusWidget(), Replace->FindEdit);
        // Keys go to whichever widget has the focus, not to a named field, so the test notices if
        // Tab leads somewhere else.
        TypeText(QApplication::focusWidget(), QStringLiteral("abc"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        TypeText(QApplication::focusWidget(), QStringLiteral("xy"));
        QCOMPARE(Replace->FindEdit->text(), QStringLiteral("abc"));
        QCOMPARE(Replace->ReplaceEdit->text(), QStringLiteral("xy"));
        // The walk starts in the replacement field and ends back in the search field, so the whole
        // ring is covered.
        QWidget* const Order[] = {Replace->WholeWordCheck,   Replace->MatchCaseCheck,
                                  Replace->FindNextButton,   Replace->ReplaceButton,
                                  Replace->ReplaceAllButton, Replace->CancelButton,
                                  Replace->FindEdit};
        for (QWidget* Next : Order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), Next);
        }
    }

    // Enter on the not-found box gives the keyboard back to the dialog, so the next Esc closes
    // the dialog and the note window stays.
    void NotFoundKeepsTheKeyboardInTheDialogAndEscClosesIt() {
        Memo().SetText(QStringLiteral("abc"));
        for (QAction* Command : {Action(u"FindAction"), Action(u"ReplaceAction")}) {
            Command->trigger();
            // Both branches need a common pointer type, which the cast to the base class supplies.
            TSearchDialog* Search = Command == Action(u"FindAction")
                                        ? static_cast<TSearchDialog*>(Dialog<TFindDialog>())
                                        : Dialog<TReplaceDialog>();
            QVERIFY(QTest::qWaitForWindowActive(Search));
            QTRY_COMPARE(QApplication::focusWidget(), Search->FindEdit);
            TypeText(QApplication::focusWidget(), QStringLiteral("zzz"));
            // Queued before the key press, because Enter starts the search and the box then blocks
            // inside keyClick.
            WhenModalOpen<TMessageForm>(
                [](TMessageForm* Box) { QTest::keyClick(Box, Qt::Key_Return); });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // find next
            // The dialog becomes active again only after the box is gone and events have been
            // processed. Sending Esc sooner could reach the wrong window.
            QTRY_COMPARE(QApplication::activeWindow(), Search);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!Search->isVisible());
            QVERIFY(Window().isVisible());
        }
    }

    // An open dialog goes away with the note window and comes back with it.
    void SearchDialogFollowsItsWindow() {
        Action(u"FindAction")->trigger();
        auto* Find = Dialog<TFindDialog>();
        QVERIFY(QTest::qWaitForWindowExposed(Find));
        Window().hide();
        QVERIFY(!Find->isVisible());
        Window().show();
        // The dialog need not be back by the time show() returns, so this polls.
        QTRY_VERIFY(Find->isVisible());
        QVERIFY(Find->isEnabled());
        // A dialog the user closed stays closed.
        Find->reject();
        Window().hide();
        Window().show();
        // That something does not happen cannot be polled for; the short wait gives a delayed
        // reopening time to show itself.
        QTest::qWait(50);
        QVERIFY(!Find->isVisible());
    }

    // The document is edited in place, a line at a time, also where a long line is held in
    // pieces and an occurrence spans two of them; one undo brings the old text back whole.
    void ReplaceAllSetsTheTextAndTheModificationFlag_data() {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("Find");
        QTest::addColumn<bool>("WholeWord");
        QTest::addColumn<QString>("Result");
        QTest::newRow("new text") << QStringLiteral("xXx\r\nx\r\n") << QStringLiteral("x") << false
                                  << QStringLiteral("yyy\r\ny\r\n");
        // A line of dashes without a match sits between the matching lines and must come through
        // unchanged.
        const QString Dashes(400, QChar(u'-'));
        QTest::newRow("in place") << QStringLiteral("abc\r\n%1\r\nxAbC\r\n中abc\r\n").arg(Dashes)
                                  << QStringLiteral("abc") << false
                                  << QStringLiteral("y\r\n%1\r\nxy\r\n中y\r\n").arg(Dashes);
        // Words end at the ends of lines.
        QTest::newRow("whole words")
            << QStringLiteral("ab\r\nab AB\r\nxab\r\nabx ab\r\n") << QStringLiteral("ab") << true
            << QStringLiteral("y\r\ny y\r\nxab\r\nabx y\r\n");
        using namespace Qt::StringLiterals;
        QString Long, Replaced;
        // Each three rounds add "-abcabc", and "-yy" to the expected text, until the line has
        // reached 100000 units.
        for (int I = 0; Long.size() < 100000; ++I) {
            Long += I % 3 ? u"abc"_s : u"-"_s;
            Replaced += I % 3 ? u"y"_s : u"-"_s;
        }
        QTest::newRow("long line") << u"top\r\n%1\r\n"_s.arg(Long) << u"abc"_s << false
                                   << u"top\r\n%1\r\n"_s.arg(Replaced);
        QString Words, WordsReplaced;
        // Four rounds add "abcdx-" and then "abcd-" three times. The abcd inside abcdx is not a
        // whole word, so that piece must be the same in the result.
        for (int I = 0; Words.size() < 100000; ++I) {
            Words += I % 4 ? u"abcd-"_s : u"abcdx-"_s;
            WordsReplaced += I % 4 ? u"y-"_s : u"abcdx-"_s;
        }
        QTest::newRow("long line, whole words")
            << Words + u"\r\n"_s << u"abcd"_s << true << WordsReplaced + u"\r\n"_s;
    }
    void ReplaceAllSetsTheTextAndTheModificationFlag() {
        QFETCH(QString, Text);
        QFETCH(QString, Find);
        QFETCH(bool, WholeWord);
        QFETCH(QString, Result);
        // The final line break is left off here and put back below as an edit of its own, so the
        // undo history holds a step older than the replacement.
        Memo().SetText(Text.chopped(2));
        Memo().Select(Text.size(), 0);
        Memo().SetMemoSelText(QStringLiteral("\r\n"), true); // something to undo
        // Clears the flag that the inserted line break set, so the check after Replace All tests
        // the replacement alone.
        Memo().SetModified(false);
        Action(u"ReplaceAction")->trigger();
        auto* Replace = Dialog<TReplaceDialog>();
        QTest::keyClicks(Replace->FindEdit, Find);
        QTest::keyClicks(Replace->ReplaceEdit, QStringLiteral("y"));
        Replace->WholeWordCheck->setChecked(WholeWord);
        QTest::mouseClick(Replace->ReplaceAllButton, Qt::LeftButton);
        QCOMPARE(Memo().Text(), Result);
        QVERIFY(Memo().Modified());
        // The caret was at the end of the text; Replace All puts it back to the start with nothing
        // selected.
        QCOMPARE(Selection(), qMakePair(0, 0));
        // A long line is still held in pieces, not as one paragraph that Qt would lay out whole
        // at every key.
        int Longest = 0;
        for (QTextBlock B = Memo().document()->begin(); B.isValid(); B = B.next())
            Longest = qMax(Longest, B.length());
        // The replaced long lines still have about 43000 and 57000 units, so either one would
        // exceed 32768 if it were kept as a single block.
        QVERIFY(Longest < 32 * 1024);
        // The first undo takes back all replacements together, the second the line break inserted
        // beforehand. The two redos must then lead to the same result again.
        Memo().undo();
        QCOMPARE(Memo().Text(), Text);
        Memo().undo();
        QCOMPARE(Memo().Text(), Text.chopped(2));
        Memo().redo();
        Memo().redo();
        QCOMPARE(Memo().Text(), Result);

        // Replacing every y by y changes nothing: not found, and the page stays unmodified.
        Memo().SetModified(false);
        Replace->ReplaceEdit->setText(QStringLiteral("y"));
        Replace->FindEdit->setText(QStringLiteral("y"));
        ExpectNotFound(QStringLiteral("y"));
        QTest::mouseClick(Replace->ReplaceAllButton, Qt::LeftButton);
        QVERIFY(!Memo().Modified());
    }

    // The rows hold the same characters in different encodings and with mixed CR, LF and CR LF
    // breaks. All must load as one text with CR LF throughout.
    void LoadedFilesBecomeNewPagesStoredAtTheNextSave_data() {
        QTest::addColumn<QByteArray>("Bytes");
        QTest::addColumn<QString>("Text");
        const QString Text = QStringLiteral("中文 a\r\nb\r\nc\r\n");
        QTest::newRow("utf-8 mark")
            << QByteArray("\xEF\xBB\xBF") + QStringLiteral("中文 a\nb\rc\r\n").toUtf8() << Text;
        // The cast exposes the ten UTF-16 units as 20 bytes in the machine's own order, so this
        // row assumes a little-endian machine. The explicit length is needed because the data
        // contains zero bytes.
        QTest::newRow("utf-16 le mark")
            << QByteArray("\xFF\xFE") +
                   QByteArray(reinterpret_cast<const char*>(u"中文 a\nb\r\nc\r"), 2 * 10)
            << Text;
        // Two bytes of mark and nine units of two bytes make 20. Without the length the array
        // would end at the first zero byte.
        QTest::newRow("utf-16 be mark")
            << QByteArray("\xFE\xFF\x4E\x2D\x65\x87\x00\x20\x00\x61\x00\x0A\x00\x62\x00\x0A"
                          "\x00\x63\x00\x0A",
                          20)
            << Text;
        QTest::newRow("no mark: UTF-8") << QStringLiteral("中文 a\r\nb\nc\n").toUtf8() << Text;
        QStringEncoder Gbk("GBK");
        // Nothing marks the encoding here, so it has to be told from the bytes: the GBK bytes of
        // these two Chinese characters do not form valid UTF-8.
        QTest::newRow("no mark: GBK") << QByteArray(Gbk.encode(u"中文 a\r\nb\nc\n")) << Text;
    }
    void LoadedFilesBecomeNewPagesStoredAtTheNextSave() {
        QFETCH(QByteArray, Bytes);
        QFETCH(QString, Text);
        const QString FileName = F->Folder.Path() + QStringLiteral("in.txt");
        WriteAll(FileName, Bytes);
        ChooseFileWhenAsked(FileName);
        Action(u"LoadFromFileAction")->trigger();

        // The window starts with one page; the file is added as a second and selected, so Memo()
        // below is the new page.
        QCOMPARE(Window().Pages()->PageCount(), 2);
        QCOMPARE(Window().Pages()->TabSet()->TabIndex(), 1);
        // Named after the file.
        QCOMPARE(Window().Pages()->TabSet()->Tabs()[1], QStringLiteral("in"));
        QCOMPARE(Memo().Text(), Text);
        // The loaded text counts as an unsaved change; that is what makes SaveModifiedPages write
        // it.
        QVERIFY(Memo().Modified());
        Window().Pages()->SaveModifiedPages();
        TPageItems Pages;
        // Read back from the store rather than the editor, to show that title and text were really
        // written.
        DataMgr->GetPageList(Pages);
        QCOMPARE(Pages.size(), 2);
        QCOMPARE(Pages[1].PageTitle, QStringLiteral("in"));
        QCOMPARE(Pages[1].PageText, Text);
    }

    void SavedPageIsUtf16WithMarkAndNothingAdded() {
        Memo().SetText(QStringLiteral("ab\r\nc"));
        const QString FileName = F->Folder.Path() + QStringLiteral("out.txt");
        // The page files' encoding, chosen once and kept for the saves below.
        WhenModalOpen<QFileDialog>([this](QFileDialog* Dialog) {
            Dialog->selectNameFilter(TSaveEncodingChoice::Filters().at(seUtf16));
            Choose(Dialog, F->Folder.Path() + QStringLiteral("out")); // the suffix is added
        });
        Action(u"SaveToFileAction")->trigger();
        // Two bytes of mark and five units make 12. The literal is split after \xFE because the
        // letter a is a hex digit and would otherwise be read as part of the escape.
        QCOMPARE(ReadAll(FileName), QByteArray("\xFF\xFE"
                                               "a\0b\0\r\0\n\0c\0",
                                               12));
        QCOMPARE(Window().Pages()->PageCount(), 1);

        // Saving over it asks first; no keeps the file and offers the dialog again.
        Memo().SetText(QStringLiteral("中"));
        bool Asked = false;
        // The handlers are nested in the order the dialogs appear: each queues the next before it
        // does what opens it. Choose() brings up the overwrite question, and answering no brings
        // back the file dialog.
        WhenModalOpen<QFileDialog>([FileName, &Asked](QFileDialog* Dialog) {
            WhenModalOpen<TMessageForm>([&Asked](TMessageForm* Box) {
                Asked = Box->Message().contains(QStringLiteral("out.txt 已存在"));
                // The dialog offered again has to be rejected, or the save command would go on
                // waiting for a name.
                WhenModalOpen<QFileDialog>(
                    [](QFileDialog* Again) { static_cast<QDialog*>(Again)->reject(); });
                Box->done(mrNo);
            });
            Choose(Dialog, FileName);
        });
        Action(u"SaveToFileAction")->trigger();
        // Still the 12 bytes of the first save; the new text would take only 4.
        QCOMPARE(ReadAll(FileName).size(), 12);
        // Shows that the question was really asked and named the file; an unasked question would
        // leave the flag false.
        QVERIFY(Asked);
        WhenModalOpen<QFileDialog>([FileName](QFileDialog* Dialog) {
            WhenModalOpen<TMessageForm>([](TMessageForm* Box) { Box->done(mrYes); });
            Choose(Dialog, FileName);
        });
        Action(u"SaveToFileAction")->trigger();
        // The mark, then U+4E2D with its low byte first: 2D 4E.
        QCOMPARE(ReadAll(FileName), QByteArray("\xFF\xFE\x2D\x4E", 4));

        // And back into a page unchanged.
        ChooseFileWhenAsked(FileName);
        Action(u"LoadFromFileAction")->trigger();
        // Memo() is now the page just loaded, not the one that was saved.
        QCOMPARE(Memo().Text(), QStringLiteral("中"));
    }

    // UTF-8 with LF line breaks unless UTF-16 is chosen; the choice is offered again next time.
    void SaveAsksForTheEncodingAndRemembersIt() {
        // Sets the starting choice explicitly, so the first dialog has a known filter to offer.
        AppConfig->SetSaveEncoding(seUtf8);
        Memo().SetText(QStringLiteral("ab\r\n中"));
        const QString FileName = F->Folder.Path() + QStringLiteral("enc.txt");
        QString Offered;
        WhenModalOpen<QFileDialog>([&](QFileDialog* Dialog) {
            Offered = Dialog->selectedNameFilter();
            QCOMPARE(Dialog->nameFilters(), TSaveEncodingChoice::Filters());
            Choose(Dialog, FileName);
        });
        Action(u"SaveToFileAction")->trigger();
        QCOMPARE(Offered, TSaveEncodingChoice::Filters().at(seUtf8));
        // The CR LF of the page is written as a single LF, the Chinese character takes three
        // bytes, and there is no mark in front.
        QCOMPARE(ReadAll(FileName), QByteArray("ab\n\xE4\xB8\xAD"));

        WhenModalOpen<QFileDialog>([&](QFileDialog* Dialog) {
            Dialog->selectNameFilter(TSaveEncodingChoice::Filters().at(seUtf16));
            // The file exists from the first save, so the overwrite question comes up here as well
            // and has to be answered.
            WhenModalOpen<TMessageForm>([](TMessageForm* Box) { Box->done(mrYes); });
            Choose(Dialog, FileName);
        });
        Action(u"SaveToFileAction")->trigger();
        QCOMPARE(ReadAll(FileName), QByteArray("\xFF\xFE"
                                               "a\0b\0\r\0\n\0\x2D\x4E",
                                               12));
        QCOMPARE(AppConfig->SaveEncoding(), seUtf16);
        WhenModalOpen<QFileDialog>([&](QFileDialog* Dialog) {
            Offered = Dialog->selectedNameFilter();
            // Only the offered filter is of interest, so the dialog is left without saving.
            static_cast<QDialog*>(Dialog)->reject();
        });
        Action(u"SaveToFileAction")->trigger();
        QCOMPARE(Offered, TSaveEncodingChoice::Filters().at(seUtf16));
    }

    void DroppedFilesOpenInOrderUntilOneCannotBeRead() {
        const QString First = F->Folder.Path() + QStringLiteral("one.txt");
        const QString Unreadable = F->Folder.Path() + QStringLiteral("folder.txt");
        const QString Third = F->Folder.Path() + QStringLiteral("three.txt");
        WriteAll(First, "one");
        // A folder with a .txt name: the path exists, yet it cannot be read as a file, which makes
        // the second drop fail.
        QVERIFY(QDir().mkpath(Unreadable));
        WriteAll(Third, "three");
        // The events only point to this object, so it has to outlive both of them.
        QMimeData Mime;
        Mime.setUrls({QUrl::fromLocalFile(First), QUrl::fromLocalFile(Unreadable),
                      QUrl::fromLocalFile(Third)});

        // In a scroll area, drag and drop events go to the viewport, not to the outer widget.
        QWidget* Target = Memo().viewport();
        QDragEnterEvent Enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &Mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(Target, &Enter);
        QVERIFY(Enter.isAccepted());
        QCOMPARE(Enter.dropAction(), Qt::CopyAction); // never a move: the files stay
        QDropEvent Drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &Mime, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(Target, &Drop);
        QVERIFY(Drop.isAccepted());
        QCOMPARE(Memo().Text(), QString()); // the path is no text for the editor

        bool Reported = false;
        // Queued after the drop was sent, which works because the files are opened later from the
        // event loop. The wait below runs that loop until the box has reported.
        WhenModalOpen<QMessageBox>([&](QMessageBox* Box) {
            Reported = Box->text().contains(
                QStringLiteral("无法打开文件“%1”：它不是普通文件").arg(Unreadable));
            Box->accept();
        });
        QTRY_VERIFY(Reported);
        // The file that cannot be read leaves no page behind, and the later ones are not opened.
        QCOMPARE(Window().Pages()->PageCount(), 2);
        QCOMPARE(Window().Pages()->TabSet()->TabIndex(), 1);
        QCOMPARE(Window().Pages()->TabSet()->Tabs()[1], QStringLiteral("one"));
        QCOMPARE(Window().Pages()->PageMemo(1)->Text(), QStringLiteral("one"));
        QVERIFY(Window().Pages()->PageMemo(1)->Modified());
        TPageItems Pages;
        DataMgr->GetPageList(Pages);
        // The store agrees with the tabs: the failed file left no entry there either.
        QCOMPARE(Pages.size(), 2);
    }

    // The three settings cover a valid expression, plain words and an unfinished expression. Only
    // the first has a result to insert; the others go in as they stand.
    void InsertCommandsInsertTheResultOrTheTextItself() {
        AppConfig->SetInsertLineText(QStringLiteral("1+2"));
        AppConfig->SetInsertDateText(QStringLiteral("no expression here"));
        AppConfig->SetInsertLineDateText(QStringLiteral("1 +"));
        Memo().SetText(QStringLiteral("[]"));
        Memo().Select(1, 0);
        Action(u"InsertLineAction")->trigger();
        QCOMPARE(Memo().Text(), QStringLiteral("[3]"));
        // The caret sits behind the 3 just inserted, so this text follows it.
        Action(u"InsertDateAction")->trigger();
        QCOMPARE(Memo().Text(), QStringLiteral("[3no expression here]"));
        Memo().Select(0, 1); // replaces the selection
        Action(u"InsertLineDateAction")->trigger();
        QCOMPARE(Memo().Text(), QStringLiteral("1 +3no expression here]"));
        QVERIFY(Memo().Modified());
        // Replacing the selected bracket is a single step: one undo removes the inserted text and
        // brings the bracket back.
        Memo().undo();
        QCOMPARE(Memo().Text(), QStringLiteral("[3no expression here]"));
    }

    void InsertMenuListsTheCustomTextsBetweenTheSeparators() {
        const QString Long(300, QChar(u'x'));
        // A text with several lines is packed into one list entry, so the list has one string for
        // each text.
        AppConfig->SetInsertCustomList(
            {LinesToCommaText(QStringLiteral("  10 *\r\n3 ")), LinesToCommaText(Long)});
        OpenInsertMenu(Window());
        OpenInsertMenu(Window()); // rebuilt, not added twice
        QList<QAction*> Items = CustomInsertItems(Window());
        QCOMPARE(Items.size(), 2);
        // Outer blanks are trimmed and CR and LF each turn into a blank, so "10 *" and "3" end up
        // two blanks apart.
        QCOMPARE(Items[0]->text(), QStringLiteral("&1 10 *  3"));
        const QString Caption = Items[1]->text();
        QVERIFY(Caption.startsWith(QStringLiteral("&2 x")));
        QVERIFY(Caption.endsWith(QStringLiteral("...")));
        // Drops the three characters "&2 ", leaving the shortened text that the width limit
        // applies to.
        const QString Shown = Caption.mid(3);
        QVERIFY(Shown.size() < 100);
        QVERIFY(QFontMetrics(Window().font()).horizontalAdvance(Shown) <= 100);

        // A click evaluates the whole text, line break included.
        Memo().SetText(QString());
        Items[0]->trigger();
        // The line break counts as white space in the expression: 10 * 3 = 30.
        QCOMPARE(Memo().Text(), QStringLiteral("30"));

        AppConfig->SetInsertCustomList({});
        OpenInsertMenu(Window());
        QVERIFY(CustomInsertItems(Window()).isEmpty());
    }

    // More texts than a menu shows at once: one list between the separators, each row the
    // item's caption without its mnemonic mark; Enter or a click on a row inserts its text.
    void InsertMenuListsVeryManyTextsInOneList() {
        QStringList Texts;
        for (int I = 0; I < 5000; ++I)
            Texts << LinesToCommaText(QStringLiteral("%1 *\r\n2").arg(I));
        AppConfig->SetInsertCustomList(Texts);
        // The menu stays open this time, because the rows must be visible to take keys and clicks.
        InsertMenu(Window())->popup(Window().mapToGlobal(QPoint(10, 10)));
        const QList<QAction*> Items = CustomInsertItems(Window());
        QCOMPARE(Items.size(), 1);
        auto* Rows = qobject_cast<TMenuList*>(Items[0]);
        QVERIFY(Rows);
        QCOMPARE(Rows->Count(), 5000);
        // Rows are numbered from 1 while the texts start at 0, so row 0 reads "1 0 *  2" and row
        // 4999 starts with 5000 and 4999.
        QCOMPARE(Rows->Caption(0), QStringLiteral("1 0 *  2"));
        QCOMPARE(Rows->Caption(4999), QStringLiteral("5000 4999 *  2"));
        auto* List = InsertMenu(Window())->findChild<QListView*>();
        QVERIFY(List);
        QTRY_VERIFY(List->isVisible());
        QCOMPARE(List->model()->index(4, 0).data().toString(), QStringLiteral("5 4 *  2"));

        Memo().SetText(QString());
        List->setFocus();
        // Row 3 holds "3 *" and "2", so Enter inserts 6.
        List->setCurrentIndex(List->model()->index(3, 0));
        QTest::keyClick(List, Qt::Key_Return);
        QVERIFY(!InsertMenu(Window())->isVisible());
        QCOMPARE(Memo().Text(), QStringLiteral("6"));

        InsertMenu(Window())->popup(Window().mapToGlobal(QPoint(10, 10)));
        // The same view is used after the menu was closed and opened again, so it must not be
        // replaced in between.
        QTRY_VERIFY(List->isVisible());
        const QRect Row = List->visualRect(List->model()->index(10, 0));
        // visualRect gives viewport coordinates, so the click goes to the viewport. Row 10 inserts
        // 20 behind the 6 already there, which makes "620".
        QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, Row.center());
        QVERIFY(!InsertMenu(Window())->isVisible());
        QCOMPARE(Memo().Text(), QStringLiteral("620"));

        // Few again: items once more.
        AppConfig->SetInsertCustomList(Texts.mid(0, 3));
        OpenInsertMenu(Window());
        QCOMPARE(CustomInsertItems(Window()).size(), 3);
        QCOMPARE(CustomInsertItems(Window()).at(2)->text(), QStringLiteral("&3 2 *  2"));
    }

    void FontColourAndWordWrapReachEveryEditor() {
        // A second page, so the checks below cover an editor that is not the selected one too.
        Action(u"NewPageAction")->trigger();
        QFont Chosen = QFont(QStringLiteral("DejaVu Sans"), 15);
        Chosen.setBold(true);
        Chosen.setUnderline(true);
        WhenModalOpen<TFontForm>([Chosen](TFontForm* Dialog) {
            Dialog->SetCurrentFont(Chosen);
            // The text colour is chosen in the colour dialog behind the colour button.
            WhenModalOpen<QColorDialog>([](QColorDialog* Colors) {
                Colors->setCurrentColor(QColor(0xee, 0xdd, 0x11));
                static_cast<QDialog*>(Colors)->accept();
            });
            // This click returns only after the colour dialog has closed, so the colour is set
            // before OK is pressed.
            QTest::mouseClick(Dialog->ColorButton, Qt::LeftButton);
            QTest::mouseClick(Dialog->OkButton, Qt::LeftButton);
        });
        Action(u"FontAction")->trigger();
        // The panel's font serves as the reference, and the editors and the stored name are
        // compared with it.
        const QFont Shown = Named<QFrame>(Window(), u"MemoPanel")->font();
        QCOMPARE(Shown.pointSize(), 15);
        for (int I = 0; I < Window().Pages()->PageCount(); ++I) {
            QCOMPARE(Window().Pages()->PageMemo(I)->font(), Shown);
            QCOMPARE(Window().Pages()->PageMemo(I)->palette().color(QPalette::Text),
                     QColor(0xeedd11));
        }
        const TTextFont& Stored = AppConfig->TextFont();
        QCOMPARE(Stored.Name, Shown.family());
        QCOMPARE(Stored.Size, 15);
        QCOMPARE(Stored.Style, (TFontStyles{fsBold, fsUnderline}));
        // The stored colour has red in its lowest byte, so ee dd 11 is kept as 0x11ddee.
        QCOMPARE(Stored.Color, TStoredColor(0x11ddee));

        WhenModalOpen<QColorDialog>([](QColorDialog* Dialog) {
            Dialog->setCurrentColor(QColor(0x11, 0x22, 0x33));
            static_cast<QDialog*>(Dialog)->accept();
        });
        Action(u"BgColorAction")->trigger();
        QCOMPARE(AppConfig->BgColor(), TStoredColor(0x332211));
        for (int I = 0; I < Window().Pages()->PageCount(); ++I)
            QCOMPARE(Window().Pages()->PageMemo(I)->palette().color(QPalette::Base),
                     QColor(0x112233));

        QVERIFY(Action(u"WordWrapAction")->isChecked());
        Action(u"WordWrapAction")->trigger();
        QVERIFY(!AppConfig->WordWrap());
        // A page made after the switch must start without word wrap too, not only those already
        // open.
        Action(u"NewPageAction")->trigger();
        for (int I = 0; I < Window().Pages()->PageCount(); ++I)
            QVERIFY(!Window().Pages()->PageMemo(I)->MemoWordWrap());

        // Cancelled dialogs change nothing.
        WhenModalOpen<TFontForm>([](TFontForm* Dialog) {
            Dialog->SetColor(Qt::red);
            // The colour was already changed to red in the dialog; Esc must discard it, so the
            // stored colour stays 0x11ddee.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        Action(u"FontAction")->trigger();
        QCOMPARE(Named<QFrame>(Window(), u"MemoPanel")->font(), Shown);
        QCOMPARE(AppConfig->TextFont().Color, TStoredColor(0x11ddee));
    }

    // A family whose first listed style is oblique (DejaVu Sans Mono lists Oblique before
    // Book) still gives upright text unless the user picks a slanted style.
    void ChoosingAFamilyKeepsTheUprightStyle() {
        // Without the font installed there is nothing to choose, so the test is skipped rather
        // than failed.
        if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Mono")))
            QSKIP("DejaVu Sans Mono is not installed");
        WhenModalOpen<TFontForm>([](TFontForm* Dialog) {
            // The user types the family's name into the list of families.
            QListView* Families = nullptr;
            // The font chooser may hold several list views, so the right one is recognised by its
            // content: the one with a row that is exactly this family name.
            for (QListView* List : Dialog->FontChooser->findChildren<QListView*>())
                if (!List->model()
                         ->match(List->model()->index(0, 0), Qt::DisplayRole,
                                 QStringLiteral("DejaVu Sans Mono"), 1, Qt::MatchExactly)
                         .isEmpty())
                    Families = List;
            QVERIFY(Families);
            // Typing in a list view moves to the entry that starts with the typed text, which
            // picks the family without touching the style.
            QTest::keyClicks(Families, QStringLiteral("DejaVu Sans Mono"));
            QCOMPARE(Dialog->SelectedFont().family(), QStringLiteral("DejaVu Sans Mono"));
            QTest::mouseClick(Dialog->OkButton, Qt::LeftButton);
        });
        Action(u"FontAction")->trigger();
        QCOMPARE(Named<QFrame>(Window(), u"MemoPanel")->font().family(),
                 QStringLiteral("DejaVu Sans Mono"));
        // fontInfo() describes the font really used for drawing, so this also catches a slanted
        // face that the requested font does not mention.
        QVERIFY(!Memo().fontInfo().italic());
        QVERIFY(AppConfig->TextFont().Style.IsEmpty());
    }

    // The open and save dialogs start in the home folder, then where a file was chosen last.
    // Their filters speak the window's language.
    void FileDialogsStartAtHomeThenInTheLastFolder() {
        QString Started;
        QStringList Filters;
        WhenModalOpen<QFileDialog>([&Started, &Filters](QFileDialog* Dialog) {
            Started = Dialog->directory().absolutePath();
            Filters = Dialog->nameFilters();
            static_cast<QDialog*>(Dialog)->reject();
        });
        Action(u"LoadFromFileAction")->trigger();
        QCOMPARE(Started, QDir::home().absolutePath());
        QCOMPARE(Filters,
                 QStringList({QStringLiteral("文本文件(*.txt)"), QStringLiteral("所有文件(*)")}));

        const QString Folder = F->Folder.Path() + QStringLiteral("notes");
        QVERIFY(QDir().mkpath(Folder));
        ChooseFileWhenAsked(Folder + QStringLiteral("/a.txt"));
        // A save sets the folder and the load dialog below starts in it, so the two commands share
        // one remembered folder.
        Action(u"SaveToFileAction")->trigger();
        WhenModalOpen<QFileDialog>([&Started](QFileDialog* Dialog) {
            Started = Dialog->directory().absolutePath();
            static_cast<QDialog*>(Dialog)->reject();
        });
        Action(u"LoadFromFileAction")->trigger();
        QCOMPARE(Started, QDir(Folder).absolutePath());
    }

    void StoredLookIsAppliedWithSystemColoursFromThePalette() {
        // The reference changes the stored settings in place; the window takes them over only when
        // ApplyEditorConfig is called.
        TTextFont& Stored = AppConfig->TextFont();
        Stored.Size = 20;
        Stored.Style = {fsItalic};
        Stored.Color = TStoredColor(0x0000FF);           // red
        AppConfig->SetBgColor(TStoredColor(0xFF00000D)); // the highlight colour
        AppConfig->SetWordWrap(false);
        Window().Editing()->ApplyEditorConfig();
        TPadMemo& Editor = Memo();
        QCOMPARE(Editor.font().pointSize(), 20);
        QVERIFY(Editor.font().italic());
        QCOMPARE(Editor.palette().color(QPalette::Text), QColor(Qt::red));
        // This stored value refers to a palette entry instead of holding a fixed colour, so the
        // expected colour is read from the window's palette.
        QCOMPARE(Editor.palette().color(QPalette::Base),
                 Window().palette().color(QPalette::Highlight));
        // The menu's check mark has to follow the stored setting as well as the editor does.
        QVERIFY(!Action(u"WordWrapAction")->isChecked());
        QVERIFY(!Editor.MemoWordWrap());

        // Going back to the standard colour must replace the highlight colour applied just before.
        AppConfig->SetBgColor(StoredWindowColor);
        Window().Editing()->ApplyEditorConfig();
        QCOMPARE(Editor.palette().color(QPalette::Base),
                 QApplication::palette().color(QPalette::Base));
    }

    void EditActionsFollowTheFocusedEditor() {
        Memo().setFocus();
        QTRY_VERIFY(Memo().hasFocus());
        // The clipboard may hold text from elsewhere, which would enable Paste and upset the
        // checks below.
        QGuiApplication::clipboard()->clear();
        QVERIFY(!Action(u"UndoAction")->isEnabled());
        QVERIFY(!Action(u"CutAction")->isEnabled());
        QVERIFY(!Action(u"CopyAction")->isEnabled());
        QVERIFY(!Action(u"PasteAction")->isEnabled());
        // An empty editor has nothing to select, so this one is disabled as well.
        QVERIFY(!Action(u"SelectAllAction")->isEnabled());

        QTest::keyClicks(&Memo(), QStringLiteral("abc"));
        QVERIFY(Action(u"UndoAction")->isEnabled());
        QVERIFY(Action(u"SelectAllAction")->isEnabled());
        // There is text by now but no selection, and copying needs one.
        QVERIFY(!Action(u"CopyAction")->isEnabled());
        Action(u"SelectAllAction")->trigger();
        QVERIFY(Action(u"CutAction")->isEnabled());
        QVERIFY(Action(u"CopyAction")->isEnabled());
        Action(u"CopyAction")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
        QVERIFY(Action(u"PasteAction")->isEnabled());
        Action(u"CutAction")->trigger();
        QCOMPARE(Memo().Text(), QString());
        QVERIFY(!Action(u"SelectAllAction")->isEnabled());
        Action(u"PasteAction")->trigger();
        Action(u"PasteAction")->trigger();
        QCOMPARE(Memo().Text(), QStringLiteral("abcabc"));
        // The two pastes are separate steps, so one undo leaves the first "abc" in place.
        Action(u"UndoAction")->trigger();
        QCOMPARE(Memo().Text(), QStringLiteral("abc"));

        // Focus elsewhere (the find dialog): nothing to act on.
        Action(u"FindAction")->trigger();
        QTRY_COMPARE(QApplication::focusWidget(), Dialog<TFindDialog>()->FindEdit);
        // The clipboard still holds "abc", so it is the missing editor focus alone that disables
        // Paste.
        QVERIFY(!Action(u"PasteAction")->isEnabled());
        QVERIFY(!Action(u"SelectAllAction")->isEnabled());
        QVERIFY(!Action(u"UndoAction")->isEnabled());
    }
};

QTEST_MAIN(MainFrmEditingTest)
#include "MainFrmEditingTest.moc"
