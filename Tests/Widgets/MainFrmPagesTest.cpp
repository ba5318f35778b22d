// The note window's pages: built from the store, switched by keys, saved by the timer, and
// created, deleted, renamed and reordered by the page commands.
#include "UI/MainWindow/MainFrmPages.h"
#include "Core/Expr/ExprParser.h"
#include "Core/Expr/PadMemoCalc.h"
#include "Core/ModuleObjects.h"
#include "Core/Settings/AppConfigMgr.h"
#include "Core/Store/DataManager.h"
#include "ModalDialogs.h"
#include "UI/Controls/LayerList.h"
#include "UI/Controls/PadMemo.h"
#include "UI/Controls/PadTabSet.h"
#include "UI/Dialogs/InputFrm.h"
#include "UI/MainWindow/MainFrm.h"
#include "UI/MsgBox.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Writes a page file as the store keeps it: index, title, an empty line, then the text, with CRLF
// line ends in UTF-16. WritePage(Folder, 1, "b", "text 1") gives "1\r\nb\r\n\r\ntext 1" after the
// byte-order mark. A failed QVERIFY here leaves this helper but not the test that called it.
void WritePage(const QString& Folder, int Index, const QString& Title, const QString& Text) {
    QDir().mkpath(Folder + u"Data"_s);
    QFile File(Folder + QStringLiteral("Data/page%1.txt").arg(Index));
    QVERIFY(File.open(QIODevice::WriteOnly));
    // Title and Text go in through a single arg call, so a percent sign with a digit inside the
    // title is not taken as a place for the text.
    const QString Content = QStringLiteral("%1\r\n%2\r\n\r\n%3").arg(Index).arg(Title, Text);
    File.write("\xFF\xFE");
    // The length is passed in bytes, two for each UTF-16 unit. Without it the write would stop at
    // the first zero byte, which the first Latin character already contains.
    File.write(reinterpret_cast<const char*>(Content.utf16()), Content.size() * 2);
}

// A page file's text as the store wrote it (without the byte-order mark).
QString ReadPage(const QString& FileName) {
    QFile File(FileName);
    // An unreadable file gives a null string. Inside a QTRY comparison that just means another
    // try, and in a search it means no match.
    if (!File.open(QIODevice::ReadOnly))
        return QString();
    // Drops two bytes without looking at them, so a file in another encoding comes out as garbage
    // instead of its text. The rename test relies on this to see that a file was written anew.
    const QByteArray Bytes = File.readAll().mid(2);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(Bytes.constData()),
                              Bytes.size() / 2);
}

QStringList PageFiles(const QString& Folder) {
    return QDir(Folder + u"Data"_s).entryList({u"*.txt"_s}, QDir::Files, QDir::Name);
}

// The title of every stored page, in the store's order.
QStringList StoredTitles() {
    // Asks the store and not the tabs, so tests can compare the two and catch a change that
    // reached just one of them.
    TPageItems Items;
    DataMgr->GetPageList(Items);
    QStringList Titles;
    for (const TPageItem& Item : Items)
        Titles << Item.PageTitle;
    return Titles;
}

// Call this before triggering the command: the message box runs its own event loop inside
// trigger(), so a line after it would come too late to answer. Shown is written when the box
// opens, so the string it points to must live until then.
void AnswerMsgBox(TModalResult Answer, QString* Shown = nullptr) {
    WhenModalOpen<TMessageForm>([Answer, Shown](TMessageForm* Form) {
        if (Shown)
            *Shown = Form->Message();
        Form->done(Answer);
    });
}

} // namespace

// Tests drive a real window over a temporary program folder. Page files are written first, then
// the modules and the window are built on them, and the results are checked in three places: the
// tabs, the editors and the files on disk. The three members are shared by the helpers and rebuilt
// for each test and each data row.
class MainFrmPagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestAppFolder> Folder;
    // Declared after the folder and before the window, so that plain member destruction would also
    // run in the order cleanup() uses: window, modules, folder.
    std::unique_ptr<TModuleObjects> Modules;
    std::unique_ptr<TMainForm> Form;

    // A window over a program folder holding pages with these titles (texts "text i").
    void Open(const QStringList& Titles) {
        // The files must be in place before the modules and the window are built, because the
        // pages come from what is found in the folder. Tests that need a step between these calls
        // repeat the sequence themselves.
        Folder = std::make_unique<TTestAppFolder>();
        for (int I = 0; I < Titles.size(); ++I)
            WritePage(Folder->Path(), I, Titles[I], QStringLiteral("text %1").arg(I));
        Modules = std::make_unique<TModuleObjects>();
        Form = std::make_unique<TMainForm>();
        Form->show();
        // The window has to be active, or QApplication::focusWidget() is null and the keyboard
        // tests have nowhere to type.
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    }
    // Valid only once Form has been created, since it goes through the window's pages.
    TPadTabSet* Tabs() const { return Form->Pages()->TabSet(); }
    QString Path() const { return Folder->Path(); }

private Q_SLOTS:
    // Qt Test calls this after each test and each data row, failed ones included. The window goes
    // while the modules it was built on still exist, and the folder goes last so that nothing
    // saves into a removed directory.
    void cleanup() {
        Form.reset();
        Modules.reset();
        Folder.reset();
    }

    // With no page files at all, the default page must show up in the store too, not just as a
    // tab.
    void EmptyFolderGivesOneDefaultPage() {
        Open({});
        QCOMPARE(Tabs()->Tabs().Strings(), QStringList{u"默认页"_s});
        QCOMPARE(Tabs()->TabIndex(), 0);
        QCOMPARE(Form->Pages()->PageCount(), 1);
        QCOMPARE(StoredTitles(), QStringList{u"默认页"_s});
    }

    void PagesComeFromTheStore() {
        Open({u"one"_s, u"二"_s, u"three"_s});
        QCOMPARE(Tabs()->Tabs().Strings(), (QStringList{u"one"_s, u"二"_s, u"three"_s}));
        // The file ends in "text 1" without a line end, yet the editor's text has one. Expected
        // texts throughout these tests therefore end in CRLF.
        QCOMPARE(Form->Pages()->PageMemo(1)->Text(), u"text 1\r\n"_s);
        // A page's layer is the parent widget of its editor, so this ties the visible layer to the
        // selected tab.
        QCOMPARE(Named<TLayerList>(*Form, u"LayerList")->ActiveLayer(),
                 Form->Pages()->PageMemo(Tabs()->TabIndex())->parentWidget());
    }

    // Started hidden ("/min"), the window builds no editor and measures no tab until it comes
    // up; then the page chosen meanwhile is in view and takes what is typed.
    void HiddenStartShowsTheSelectedPageWhenShown() {
        Folder = std::make_unique<TTestAppFolder>();
        // Forty tabs are more than the strip can show at once, so tab 30 comes into view only if
        // the strip scrolls. The check on FirstTabIndex() below depends on that.
        for (int I = 0; I < 40; ++I)
            WritePage(Folder->Path(), I, QStringLiteral("Page %1").arg(I),
                      QStringLiteral("text %1").arg(I));
        Modules = std::make_unique<TModuleObjects>();
        Form = std::make_unique<TMainForm>();
        Form->Pages()->SelectPage(30);
        Form->show();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        // An empty rectangle would mean the tab was still unmeasured after the window came up.
        QVERIFY(!Tabs()->ItemRect(30).isEmpty());
        QVERIFY(Tabs()->FirstTabIndex() > 0);
        QCOMPARE(QApplication::focusWidget(), Form->Pages()->PageMemo(30));
        QTest::keyClicks(QApplication::focusWidget(), u"typed "_s);
        // The caret of a newly opened page stands at the start of its text, so the typed word
        // comes before "text 30".
        QCOMPARE(Form->Pages()->PageMemo(30)->Text(), u"typed text 30\r\n"_s);
        QCOMPARE(Form->Pages()->PageMemo(0)->Text(), u"text 0\r\n"_s);
    }

    // Each row gives the page count, the page shown first, the key with its modifiers and the page
    // expected afterwards, with pages counted from 0. Rows for ignored keys expect the start page
    // again.
    void PageKeys_data() {
        QTest::addColumn<int>("Pages");
        QTest::addColumn<int>("Start");
        QTest::addColumn<int>("Key");
        QTest::addColumn<int>("Modifiers");
        QTest::addColumn<int>("Expected");
        // Kept as int because QFETCH needs the exact type of the column, and the modifier columns
        // are declared as int.
        const int Alt = Qt::AltModifier;
        // Digits 1 to 9 mean pages 0 to 8 and 0 means page 9, so this row needs more than the five
        // pages used further down.
        QTest::newRow("Alt+0 is the tenth") << 12 << 0 << int(Qt::Key_0) << Alt << 9;
        QTest::newRow("Alt+1 is the first") << 12 << 5 << int(Qt::Key_1) << Alt << 0;
        QTest::newRow("Alt+9") << 12 << 0 << int(Qt::Key_9) << Alt << 8;
        // Alt+7 would be page 6, which five pages do not have. The selection stays on page 2 and
        // does not move to the nearest page.
        QTest::newRow("Alt+7 beyond 5 pages") << 5 << 2 << int(Qt::Key_7) << Alt << 2;
        QTest::newRow("Alt+0 beyond 5 pages") << 5 << 2 << int(Qt::Key_0) << Alt << 2;
        QTest::newRow("Ctrl+Alt+1 ignored")
            << 5 << 2 << int(Qt::Key_1) << int(Qt::AltModifier | Qt::ControlModifier) << 2;
        QTest::newRow("Shift+Alt+1 ignored")
            << 5 << 2 << int(Qt::Key_1) << int(Qt::AltModifier | Qt::ShiftModifier) << 2;
        QTest::newRow("keypad digit ignored")
            << 5 << 2 << int(Qt::Key_1) << int(Qt::AltModifier | Qt::KeypadModifier) << 2;
        QTest::newRow("Alt+End") << 5 << 0 << int(Qt::Key_End) << Alt << 4;
        QTest::newRow("Alt+Home") << 5 << 3 << int(Qt::Key_Home) << Alt << 0;
        QTest::newRow("Alt+Right wraps") << 5 << 4 << int(Qt::Key_Right) << Alt << 0;
        QTest::newRow("Alt+Left wraps") << 5 << 0 << int(Qt::Key_Left) << Alt << 4;
        QTest::newRow("Alt+Left") << 5 << 3 << int(Qt::Key_Left) << Alt << 2;
        QTest::newRow("Ctrl+Tab wraps")
            << 5 << 4 << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 0;
        QTest::newRow("Ctrl+Tab") << 5 << 1 << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 2;
        // Qt reports Tab with Shift held as Key_Backtab, so the backward rows send that key and
        // not Key_Tab.
        QTest::newRow("Ctrl+Shift+Tab wraps")
            << 5 << 0 << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << 4;
        QTest::newRow("Ctrl+Shift+Tab")
            << 5 << 3 << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << 2;
    }
    void PageKeys() {
        QFETCH(int, Pages);
        QFETCH(int, Start);
        QFETCH(int, Key);
        QFETCH(int, Modifiers);
        QStringList Titles;
        for (int I = 0; I < Pages; ++I)
            Titles << QString::number(I);
        Open(Titles);
        // Selecting the start page also builds its editor, which leaves the target page unvisited
        // unless it is the start page or page 0.
        Tabs()->SetTabIndex(Start);
        // Keys go where the user's keyboard is, as on the desktop.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(Key),
                        Qt::KeyboardModifiers(Modifiers));
        QFETCH(int, Expected);
        QCOMPARE(Tabs()->TabIndex(), Expected);
        // The shown page, built on this first visit, has the keyboard; typing lands there and
        // the key itself typed nothing into the page left.
        auto* Focused = qobject_cast<TPadMemo*>(QApplication::focusWidget());
        // The cast gives null if the keyboard ended up on something other than an editor, so both
        // conditions are checked before typing.
        QVERIFY(Focused && Focused->isVisible());
        QTest::keyClicks(Focused, u"x"_s);
        QVERIFY(Form->Pages()->PageMemo(Expected)->Text().contains(u"x"_s));
        // Where the key is ignored, the x was typed into the start page itself, so its text can be
        // compared just when the page has changed.
        if (Start != Expected)
            QCOMPARE(Form->Pages()->PageMemo(Start)->Text(),
                     QStringLiteral("text %1\r\n").arg(Start));
    }

    // Every way of reaching a page never shown before gives its editor the keyboard.
    void FirstVisitTakesTheKeyboard_data() {
        QTest::addColumn<QString>("Way");
        QTest::addColumn<int>("Expected");
        // Open leaves page 0 of four in view. Next gives 1 and previous wraps to 3. Deleting p0
        // moves p1 to index 0, and a new page lands at index 4, from where previous leads to 3.
        QTest::newRow("next page") << "next" << 1;
        QTest::newRow("previous page") << "previous" << 3;
        QTest::newRow("click on its tab") << "click" << 2;
        QTest::newRow("page shown after a delete") << "delete" << 0;
        QTest::newRow("back after a new page") << "new" << 3;
    }
    void FirstVisitTakesTheKeyboard() {
        Open({u"p0"_s, u"p1"_s, u"p2"_s, u"p3"_s});
        QFETCH(QString, Way);
        if (Way == u"next"_s) {
            Form->ActionByName(u"NextPageAction")->trigger();
        } else if (Way == u"previous"_s) {
            Form->ActionByName(u"PrevPageAction")->trigger();
        } else if (Way == u"click"_s) {
            QTest::mouseClick(Tabs(), Qt::LeftButton, {}, Tabs()->ItemRect(2).center());
        } else if (Way == u"delete"_s) {
            // These pages hold text, so the delete asks first, and the answer has to be waiting
            // before the action is triggered.
            AnswerMsgBox(mrYes);
            Form->ActionByName(u"DeletePageAction")->trigger();
        } else if (Way == u"new"_s) {
            Form->ActionByName(u"NewPageAction")->trigger();
            Form->ActionByName(u"PrevPageAction")->trigger();
        }
        QFETCH(int, Expected);
        QCOMPARE(Tabs()->TabIndex(), Expected);
        // The window is active again once the delete question has gone (the offscreen platform
        // has no window manager to do it).
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        QCOMPARE(QApplication::focusWidget(), Form->Pages()->PageMemo(Expected));
        QTest::keyClicks(QApplication::focusWidget(), u"typed"_s);
        // Typing at the start of the text shows that this is the editor's first visit with its
        // caret still at the top.
        QVERIFY(Form->Pages()->PageMemo(Expected)->Text().startsWith(u"typed"_s));
    }

    void TimerSavesOnlyModifiedPages() {
        Open({u"a"_s, u"b"_s});
        // Two single-digit names, so Files[0] belongs to page a and Files[1] to page b.
        const QStringList Files = PageFiles(Path());
        // A page written anew has a new modification time.
        const auto FileId = [this](const QString& Name) {
            return QFileInfo(Path() + u"Data/"_s + Name)
                .fileTime(QFileDevice::FileModificationTime);
        };
        const QDateTime Page0 = FileId(Files[0]), Page1 = FileId(Files[1]);
        // Nothing typed: no page is written.
        QTest::qWait(1300);
        QCOMPARE(FileId(Files[0]), Page0);
        QCOMPARE(FileId(Files[1]), Page1);

        Tabs()->SetTabIndex(1);
        Form->Pages()->ActiveMemo()->setFocus();
        // The text ends in a line end, so the end of the document is an empty last line. What is
        // typed there becomes a line of its own, as the expected file shows.
        Form->Pages()->ActiveMemo()->moveCursor(QTextCursor::End);
        TypeText(Form->Pages()->ActiveMemo(), u"中x"_s);
        QTRY_COMPARE_WITH_TIMEOUT(ReadPage(Path() + u"Data/"_s + Files[1]),
                                  QStringLiteral("1\r\nb\r\n\r\ntext 1\r\n中x\r\n"), 2500);
        // Saving must also clear the modified mark, otherwise the timer would write the same page
        // again and again.
        QVERIFY(!Form->Pages()->ActiveMemo()->Modified());
        QCOMPARE(FileId(Files[0]), Page0);
    }

    // A new page takes the plain name if it is free, and otherwise the name with the lowest free
    // number, counted from 1.
    void NewPageNaming_data() {
        QTest::addColumn<QStringList>("Titles");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("first") << QStringList{u"a"_s} << u"新建页"_s;
        QTest::newRow("taken") << QStringList{u"新建页"_s, u"新建页(1)"_s} << u"新建页(2)"_s;
        // A numbered name alone does not occupy the plain one, so no number is added.
        QTest::newRow("only numbered") << QStringList{u"新建页(1)"_s} << u"新建页"_s;
        // The plain name and (2) are taken, so the gap at (1) is filled; the numbering does not go
        // on from the highest.
        QTest::newRow("gap") << QStringList{u"新建页"_s, u"新建页(2)"_s} << u"新建页(1)"_s;
    }
    void NewPageNaming() {
        QFETCH(QStringList, Titles);
        Open(Titles);
        Form->ActionByName(u"NewPageAction")->trigger();
        QFETCH(QString, Expected);
        QCOMPARE(Tabs()->Tabs()[Tabs()->Tabs().Count() - 1], Expected);
        // Titles.size() is the index after the old last page, so the new page is appended and
        // selected.
        QCOMPARE(Tabs()->TabIndex(), Titles.size());
        QCOMPARE(StoredTitles(), Titles + QStringList{Expected});
        QCOMPARE(Form->Pages()->PageCount(), Titles.size() + 1);
    }

    // No answer is prepared here, as the fresh page has no text to lose and the delete must not
    // open a question.
    void DeletingAnEmptyPageAsksNothingAndSkipsTheTrash() {
        Open({u"a"_s, u"b"_s});
        Form->ActionByName(u"NewPageAction")->trigger();
        const QStringList Before = PageFiles(Path());
        // Trashed files land below XDG_DATA_HOME on Linux desktops. Counts are compared before and
        // after, so files left by other tests do no harm.
        const QDir Trash(qEnvironmentVariable("XDG_DATA_HOME") + u"/Trash/files"_s);
        const qsizetype Trashed = Trash.entryList(QDir::Files).size();
        Form->ActionByName(u"DeletePageAction")->trigger();
        QCOMPARE(Tabs()->Tabs().Strings(), (QStringList{u"a"_s, u"b"_s}));
        // The deleted page was the last, at index 2, so the selection falls back to the new last
        // page, 1.
        QCOMPARE(Tabs()->TabIndex(), 1);
        // The page file is really gone from the folder, although nothing was added to the trash.
        QCOMPARE(PageFiles(Path()).size(), Before.size() - 1);
        QCOMPARE(Trash.entryList(QDir::Files).size(), Trashed);
    }

    void DeletingAsksAndMovesToTheTrash() {
        Open({u"a"_s, u"b"_s, u"c"_s});
        Tabs()->SetTabIndex(2);
        QString Shown;
        // First round: with No, the question is shown with the page's title and all three pages
        // remain.
        AnswerMsgBox(mrNo, &Shown);
        Form->ActionByName(u"DeletePageAction")->trigger();
        QCOMPARE(Shown, u"确实删除页面 “c” 吗？"_s);
        QCOMPARE(Form->Pages()->PageCount(), 3);

        const QString Trash = qEnvironmentVariable("XDG_DATA_HOME") + u"/Trash/files"_s;
        const int Trashed = QDir(Trash).entryList(QDir::Files).size();
        AnswerMsgBox(mrYes);
        Form->ActionByName(u"DeletePageAction")->trigger();
        QCOMPARE(Tabs()->Tabs().Strings(), (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(Tabs()->TabIndex(), 1);
        // The layer must follow the selection after a delete; checking the tab index alone would
        // miss a stale page left in view.
        QCOMPARE(Named<TLayerList>(*Form, u"LayerList")->ActiveLayer(),
                 Form->Pages()->PageMemo(1)->parentWidget());
        QCOMPARE(StoredTitles(), (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(QDir(Trash).entryList(QDir::Files).size(), Trashed + 1);
    }

    void DeletingTheLastPageLeavesADefaultPage() {
        Open({u"only"_s});
        AnswerMsgBox(mrYes);
        Form->ActionByName(u"DeletePageAction")->trigger();
        // The title changes from "only" to the default one, which shows that the page was replaced
        // and not merely kept.
        QCOMPARE(Tabs()->Tabs().Strings(), QStringList{u"默认页"_s});
        QCOMPARE(Tabs()->TabIndex(), 0);
        QCOMPARE(StoredTitles(), QStringList{u"默认页"_s});
    }

    void RenameRewritesTheFileEvenWhenUnchanged() {
        Open({u"a"_s, u"b"_s});
        Tabs()->SetTabIndex(1);
        // A hand-made UTF-8 file: a rewrite turns it into UTF-16 with its mark.
        const QString File = Path() + u"Data/"_s + PageFiles(Path())[1];
        QFile Utf8(File);
        QVERIFY(Utf8.open(QIODevice::WriteOnly));
        // The mark is a separate literal because a hex escape takes in all hex digits that follow:
        // written together, the 1 of the page index would become part of the last byte.
        Utf8.write("\xEF\xBB\xBF"
                   "1\r\nb\r\n\r\ntext 1\r\n");
        // Closed before the dialog opens, so that the bytes are on disk and the later rewrite is
        // not mixed with a pending buffer.
        Utf8.close();
        // Accepts the dialog with the title untouched. ReadPage can decode the file afterwards
        // only if this still caused a rewrite.
        WhenModalOpen<TInputForm>([](TInputForm* Dialog) { Dialog->accept(); });
        Form->ActionByName(u"ChgPageTitleAction")->trigger();
        QCOMPARE(ReadPage(File), u"1\r\nb\r\n\r\ntext 1\r\n"_s);

        WhenModalOpen<TInputForm>([](TInputForm* Dialog) {
            Dialog->ValueEdit->setText(u"新标题"_s);
            Dialog->accept();
        });
        Form->ActionByName(u"ChgPageTitleAction")->trigger();
        QCOMPARE(Tabs()->Tabs()[1], u"新标题"_s);
        QCOMPARE(StoredTitles(), (QStringList{u"a"_s, u"新标题"_s}));

        WhenModalOpen<TInputForm>([](TInputForm* Dialog) {
            // A new text followed by reject() must leave the title as it was.
            Dialog->ValueEdit->setText(u"ignored"_s);
            Dialog->reject();
        });
        Form->ActionByName(u"ChgPageTitleAction")->trigger();
        QCOMPARE(Tabs()->Tabs()[1], u"新标题"_s);
    }

    // Both points are taken before the button goes down, since tabs may change places during the
    // drag. The mouse travels in ten equal steps: for centres 200 pixels apart it moves 20 at a
    // time and ends exactly on the target. Qt Test does not run this slot as a test because it
    // takes parameters.
    void DragTab(int From, int To) {
        const QPoint Start = Tabs()->ItemRect(From).center();
        const QPoint End = Tabs()->ItemRect(To).center();
        QTest::mousePress(Tabs(), Qt::LeftButton, {}, Start);
        for (int Step = 1; Step <= 10; ++Step)
            QTest::mouseMove(Tabs(), Start + (End - Start) * Step / 10);
        QTest::mouseRelease(Tabs(), Qt::LeftButton, {}, End);
    }

    void DraggingATabMovesLayerAndStoredPage() {
        Open({u"p0"_s, u"p1"_s, u"p2"_s});
        Tabs()->SetTabIndex(0);
        TPadMemo* Dragged = Form->Pages()->PageMemo(0);
        DragTab(0, 2);
        QCOMPARE(Tabs()->Tabs().Strings(), (QStringList{u"p1"_s, u"p2"_s, u"p0"_s}));
        QCOMPARE(StoredTitles(), (QStringList{u"p1"_s, u"p2"_s, u"p0"_s}));
        // Compares the editor pointer, so the page must keep its own editor when it moves; one
        // rebuilt at the new place would fail.
        QCOMPARE(Form->Pages()->PageMemo(2), Dragged);
        QCOMPARE(Tabs()->TabIndex(), 2);
        QCOMPARE(Form->Pages()->ActiveMemo(), Dragged);
    }

    // Pages never shown yet have no editor: moved about, each still opens with its own text,
    // and what is typed there goes into its own file.
    void PagesNeverShownKeepTheirTextWhenMoved() {
        Open({u"p0"_s, u"p1"_s, u"p2"_s, u"p3"_s});
        const QStringList Files = PageFiles(Path());
        // The first drag turns p0 p1 p2 p3 into p0 p2 p3 p1, and the second takes p0 from the
        // front to index 2, giving p2 p3 p0 p1.
        DragTab(1, 3);
        DragTab(0, 2);
        const QStringList Order{u"p2"_s, u"p3"_s, u"p0"_s, u"p1"_s};
        QCOMPARE(Tabs()->Tabs().Strings(), Order);
        QCOMPARE(StoredTitles(), Order);
        for (int I = 0; I < Order.size(); ++I) {
            Tabs()->SetTabIndex(I);
            // The digit of the title names the original text: "p2" must open with "text 2" even
            // though it now stands at index 0.
            QCOMPARE(Form->Pages()->ActiveMemo()->Text(), u"text "_s + Order[I].mid(1) + u"\r\n"_s);
        }
        Tabs()->SetTabIndex(3);
        Form->Pages()->ActiveMemo()->moveCursor(QTextCursor::End);
        TypeText(Form->Pages()->ActiveMemo(), u"新"_s);
        // Finds the file by the title line inside it, so the test does not depend on how moved
        // pages map to file names.
        const auto IsP1 = [this](const QString& Name) {
            return ReadPage(Path() + u"Data/"_s + Name).contains(u"\r\np1\r\n"_s);
        };
        const auto P1 = std::find_if(Files.begin(), Files.end(), IsP1);
        QVERIFY(P1 != Files.end());
        // The first line is now 3, not the 1 written at the start: a page's file carries its
        // current position along with its text.
        QTRY_COMPARE_WITH_TIMEOUT(ReadPage(Path() + u"Data/"_s + *P1),
                                  QStringLiteral("3\r\np1\r\n\r\ntext 1\r\n新\r\n"), 2500);
    }

    // Only the shown page's text is read at start; the others come once the window is up, or
    // at once for a page opened before. Either way each page opens with what its file holds
    // then, title included, and what is typed lands in its own file.
    void TextsNotReadAtStartAreTheFilesAsTheyAreLater_data() {
        QTest::addColumn<bool>("OpenAtOnce");
        QTest::newRow("opened before the texts come") << true;
        QTest::newRow("opened after") << false;
    }
    void TextsNotReadAtStartAreTheFilesAsTheyAreLater() {
        QFETCH(bool, OpenAtOnce);
        // The texts are made long on purpose, as this test is about pages whose text is not read
        // at start.
        const QString Long =
            QString(u"a line long enough for a page not read at start\r\n"_s).repeated(12);
        Folder = std::make_unique<TTestAppFolder>();
        for (int I = 0; I < 4; ++I)
            WritePage(Path(), I, QStringLiteral("p%1").arg(I),
                      QStringLiteral("text %1\r\n").arg(I) + Long);
        Modules = std::make_unique<TModuleObjects>();
        Form = std::make_unique<TMainForm>();
        // Changed by another program after the start read the titles.
        WritePage(Path(), 2, u"p2 elsewhere"_s, u"changed\r\n"_s + Long);
        Form->show();
        if (OpenAtOnce) {
            // Opens page 1 before waiting for the window, so its text has to be fetched on demand.
            Tabs()->SetTabIndex(1);
            QCOMPARE(Form->Pages()->ActiveMemo()->Text(), u"text 1\r\n"_s + Long);
        }
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        // Waits for the new title to reach the tab, since the texts and titles of the other pages
        // arrive some time after the window is shown.
        QTRY_COMPARE(Tabs()->Tabs().Strings(),
                     (QStringList{u"p0"_s, u"p1"_s, u"p2 elsewhere"_s, u"p3"_s}));
        Tabs()->SetTabIndex(3);
        QCOMPARE(Form->Pages()->ActiveMemo()->Text(), u"text 3\r\n"_s + Long);
        Tabs()->SetTabIndex(2);
        QCOMPARE(Form->Pages()->ActiveMemo()->Text(), u"changed\r\n"_s + Long);
        Form->Pages()->ActiveMemo()->moveCursor(QTextCursor::End);
        TypeText(Form->Pages()->ActiveMemo(), u"新"_s);
        QTRY_COMPARE_WITH_TIMEOUT(ReadPage(Path() + u"Data/page2.txt"_s),
                                  u"2\r\np2 elsewhere\r\n\r\nchanged\r\n"_s + Long + u"新\r\n"_s,
                                  2500);
        // The change was taken in as the page's text: no second version of the page.
        QCOMPARE(Tabs()->Tabs().Count(), 4);
        // Page 3 was opened but not edited, so its file must still hold exactly what was written
        // at the beginning.
        QCOMPARE(ReadPage(Path() + u"Data/page3.txt"_s), u"3\r\np3\r\n\r\ntext 3\r\n"_s + Long);
    }

    // A long page is written while typing goes on: what is typed meanwhile goes into the file
    // with a later save, never overwritten by the older text, and the last save of the run
    // (the way out) waits for the write under way.
    void ALongPageIsSavedWhileTypingGoesOn() {
        // 20,000 lines of 23 characters make 460,000 characters, or about 920 KB in UTF-16, so
        // that a write is still under way when the next key is typed.
        const QString Long = QString(u"a line of a long page\r\n"_s).repeated(20'000);
        Folder = std::make_unique<TTestAppFolder>();
        WritePage(Path(), 0, u"long"_s, Long);
        WritePage(Path(), 1, u"short"_s, u"text 1"_s);
        Modules = std::make_unique<TModuleObjects>();
        Form = std::make_unique<TMainForm>();
        // With the timer stopped, saves happen just where the test asks for them, and the unsaved
        // state can be checked between them.
        Named<QTimer>(*Form, u"SaveTimer")->stop();
        Form->show();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        TPadMemo* Memo = Form->Pages()->PageMemo(0);
        Memo->SetSelStart(Memo->TextLength());
        const QString File = DataMgr->FileNames().at(0);
        QString Typed;
        // In each round the key arrives after an earlier save may have taken its copy of the text,
        // so the page must still count as unsaved.
        for (const char* Key : {"a", "b", "c"}) {
            QTest::keyClicks(Memo, QLatin1StringView(Key));
            Typed += QLatin1StringView(Key);
            // Started in the background, or waiting for the write under way.
            Form->Pages()->SaveModifiedPages();
            QVERIFY(Form->Pages()->HasUnsavedPages());
        }
        QTest::keyClicks(Memo, u"d"_s);
        Typed += u"d"_s;
        // The comma expression asks for a save on every try before it checks. A finished write may
        // hold an older text, and with the timer stopped nothing else would start the one that
        // includes "d".
        QTRY_VERIFY_WITH_TIMEOUT(
            (Form->Pages()->SaveModifiedPages(), !Form->Pages()->HasUnsavedPages()), 5000);
        QCOMPARE(ReadPage(File), u"0\r\nlong\r\n\r\n"_s + Long + Typed + u"\r\n"_s);

        // The way out: the write under way is over before the last one starts.
        QTest::keyClicks(Memo, u"e"_s);
        // This write can carry "e" but not "f", which is typed after it starts. The file must end
        // in "ef", so the older write may not land last.
        Form->Pages()->SaveModifiedPages();
        QTest::keyClicks(Memo, u"f"_s);
        QVERIFY(Form->Pages()->WriteModifiedPages().isEmpty());
        QVERIFY(!Form->Pages()->HasUnsavedPages());
        QCOMPARE(ReadPage(File), u"0\r\nlong\r\n\r\n"_s + Long + Typed + u"ef\r\n"_s);
        // Overlapping writes must not be mistaken for a change from outside that would add another
        // page.
        QCOMPARE(Form->Pages()->PageCount(), 2);
    }

    // Keys are sent to the editor, which has the focus in normal use, so a row also fails if the
    // editor swallows the key before the command sees it.
    void ShortcutsReachTheirCommands_data() {
        QTest::addColumn<QString>("Action");
        QTest::addColumn<int>("Key");
        QTest::addColumn<int>("Modifiers");
        QTest::newRow("Ctrl+H") << "ReplaceAction" << int(Qt::Key_H) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+N") << "NewPageAction" << int(Qt::Key_N) << int(Qt::ControlModifier);
        QTest::newRow("Shift+Alt+Del") << "DeletePageAction" << int(Qt::Key_Delete)
                                       << int(Qt::ShiftModifier | Qt::AltModifier);
        QTest::newRow("Ctrl+-") << "InsertLineAction" << int(Qt::Key_Minus)
                                << int(Qt::ControlModifier);
        // With Shift held, the minus key of a US keyboard arrives as an underscore, so the
        // shortcut has to accept that key code.
        QTest::newRow("Ctrl+Shift+- as underscore")
            << "InsertLineDateAction" << int(Qt::Key_Underscore)
            << int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Alt+D") << "PopupPickMenuAction" << int(Qt::Key_D) << int(Qt::AltModifier);
    }
    void ShortcutsReachTheirCommands() {
        Open({u"a"_s});
        QFETCH(QString, Action);
        QFETCH(int, Key);
        QFETCH(int, Modifiers);
        QAction* Target = Form->ActionByName(Action);
        QVERIFY(Target);
        // Only whether the key reaches the command matters here, not what it does.
        Target->disconnect();
        QSignalSpy Spy(Target, &QAction::triggered);
        Form->Pages()->ActiveMemo()->setFocus();
        QTest::keyClick(Form->Pages()->ActiveMemo(), Qt::Key(Key),
                        Qt::KeyboardModifiers(Modifiers));
        // Exactly one trigger is expected; a shortcut claimed by two commands is ambiguous in Qt
        // and triggers neither.
        QCOMPARE(Spy.count(), 1);
    }
};

// Supplies main() with an application object and runs the private slots as tests. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MainFrmPagesTest)
#include "MainFrmPagesTest.moc"
