// Find in all pages: the rows of the dialog as the user types, going to a match, and the
// command in the note window over pages with unsaved edits and pages never shown.

#include "UI/Dialogs/FindAllFrm.h"
#include "Core/ModuleObjects.h"
#include "Core/Store/DataManager.h"
#include "ModalDialogs.h"
#include "UI/Controls/PadMemo.h"
#include "UI/Controls/PadTabSet.h"
#include "UI/MainWindow/MainFrm.h"
#include "UI/MainWindow/MainFrmPages.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A row as the user reads it: page, line number, the shown line, and the highlighted part.
struct TRow {
    // The field order matters: the expected tables fill a row by position as page, line, text,
    // highlighted part.
    QString Page;
    QString Line;
    QString Text;
    QString Highlighted;
    bool operator==(const TRow&) const = default;
};

// The highlighted part is cut out of the shown text, not the page's own line, so the start and
// length stored in the item have to count from the shown text, after any shortening of the line.
QList<TRow> Rows(const TFindAllDialog& Dialog) {
    QList<TRow> List;
    for (int I = 0; I < Dialog.ResultList->topLevelItemCount(); ++I) {
        const QTreeWidgetItem* Item = Dialog.ResultList->topLevelItem(I);
        const QString Text = Item->text(2);
        List.append({Item->text(0), Item->text(1), Text,
                     Text.mid(Item->data(2, TFindAllDialog::MatchStartRole).toInt(),
                              Item->data(2, TFindAllDialog::MatchLengthRole).toInt())});
    }
    return List;
}

// QCOMPARE finds this overload through the argument's type and prints a differing row with it, for
// example "Work|1|call Bob|call". The returned buffer is on the heap and the test framework frees
// it.
char* toString(const TRow& Row) {
    return QTest::toString(QStringList{Row.Page, Row.Line, Row.Text, Row.Highlighted}.join(u'|'));
}

// Each chosen match: "page pos length".
using TGoTo = QString;

struct TDialogFixture {
    QList<TPageText> Pages;
    // The dialog asks for the pages through this function, which reads the fixture's own list
    // through the captured pointer. Pages is declared before Dialog so that it is built first and
    // destroyed last.
    TFindAllDialog Dialog{nullptr, [this] {
                              return Pages;
                          }};
    QList<TGoTo> Chosen;

    // The signal is connected before the dialog opens, so no choice is missed. Execute returns
    // with the dialog still open, which lets a test go on typing into it.
    explicit TDialogFixture(QList<TPageText> List) : Pages(std::move(List)) {
        QObject::connect(
            &Dialog, &TFindAllDialog::OnGoTo, &Dialog, [this](int Page, int Pos, int Length) {
                Chosen.append(QStringLiteral("%1 %2 %3").arg(Page).arg(Pos).arg(Length));
            });
        Dialog.Execute();
    }
    // Text is added to what the field already holds: typing "egg" and then "s" searches for
    // "eggs". A test that wants a fresh search has to clear the field first.
    void Type(const QString& Text) { TypeText(Dialog.FindEdit, Text); }
};

} // namespace

// QTest runs each private slot as a test of its own. They share no state, since each one builds
// its own dialog or main window.
class TFindAllFrmTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void RowsFollowTheTypedText();
    void LongLinesShowTheMatchAndManyMatchesAreCapped();
    void MatchIsPaintedHighlighted();
    void EnterAndDoubleClickChooseAMatch();
    void WindowGoesToTheMatchInAnyPage();
};

void TFindAllFrmTest::RowsFollowTheTypedText() {
    TDialogFixture F({{u"Shopping"_s, u"milk\r\nEggs and eggs\r\n"_s},
                      {u"Work"_s, u"call Bob\r\n"_s},
                      {u"Recipes"_s, u"\r\n\r\nboil the eggs\r\n"_s}});
    F.Type(u"egg"_s);
    const QList<TRow> Any = {{u"Shopping"_s, u"2"_s, u"Eggs and eggs"_s, u"Egg"_s},
                             {u"Shopping"_s, u"2"_s, u"Eggs and eggs"_s, u"egg"_s},
                             {u"Recipes"_s, u"3"_s, u"boil the eggs"_s, u"egg"_s}};
    // The comparison is retried while events run, because the rows may be filled in after the key
    // presses return. The note can then be compared at once.
    QTRY_COMPARE(Rows(F.Dialog), Any);
    QCOMPARE(F.Dialog.NoteLabel->text(), QStringLiteral("找到 3 处。"));
    // With case respected, "eggs" no longer finds "Eggs", so the three matches become two and the
    // first line keeps only its second one.
    F.Dialog.MatchCaseCheck->setChecked(true);
    F.Type(u"s"_s);
    const QList<TRow> Case = {{u"Shopping"_s, u"2"_s, u"Eggs and eggs"_s, u"eggs"_s},
                              {u"Recipes"_s, u"3"_s, u"boil the eggs"_s, u"eggs"_s}};
    QTRY_COMPARE(Rows(F.Dialog), Case);
    // The field now holds "eggsx", which no page contains. The list has to empty and the note has
    // to quote the whole search text.
    F.Type(u"x"_s);
    QTRY_COMPARE(Rows(F.Dialog), QList<TRow>());
    QCOMPARE(F.Dialog.NoteLabel->text(), QStringLiteral("找不到“eggsx”"));
}

void TFindAllFrmTest::LongLinesShowTheMatchAndManyMatchesAreCapped() {
    // The line has 300 + 1 + 6 + 300 = 607 characters with the match in the middle, so it must be
    // cut on both sides. The second page holds 2000 matches of one character, so the test needs
    // MaxRows to be no more than 2000.
    const QString Long =
        QString(300, QChar(u'a')) + QStringLiteral("\tneedle") + QString(300, QChar(u'b'));
    TDialogFixture F({{u"Long"_s, Long}, {u"Many"_s, QString(2000, QChar(u'z'))}});
    F.Type(u"needle"_s);
    QTRY_COMPARE(F.Dialog.ResultList->topLevelItemCount(), 1);
    const TRow Row = Rows(F.Dialog).first();
    // This fails if the highlight start is not moved along with the text cut off in front of the
    // match.
    QCOMPARE(Row.Highlighted, QStringLiteral("needle"));
    QVERIFY(Row.Text.startsWith(QChar(0x2026)));
    QVERIFY(Row.Text.endsWith(QChar(0x2026)));
    QVERIFY(Row.Text.contains(QStringLiteral("a needle")));
    // The two extra characters are the ellipses at either end. The check before this one shows
    // that the tab is displayed as a space.
    QVERIFY(Row.Text.size() <= TFindAllDialog::MaxLineChars + 2);

    // Without this the next key would make the search "needlez", which is on neither page.
    F.Dialog.FindEdit->clear();
    F.Type(u"z"_s);
    QTRY_COMPARE(F.Dialog.ResultList->topLevelItemCount(), TFindAllDialog::MaxRows);
    QVERIFY(F.Dialog.NoteLabel->text().contains(QString::number(TFindAllDialog::MaxRows)));
}

void TFindAllFrmTest::MatchIsPaintedHighlighted() {
    TDialogFixture F(QList<TPageText>{{u"P"_s, u"plain words then MARK and more words"_s}});
    F.Type(u"MARK"_s);
    QTRY_COMPARE(F.Dialog.ResultList->topLevelItemCount(), 1);
    // Gives pending layout and paint events time to run before the list is grabbed.
    QTest::qWait(20);
    const QImage Shot = F.Dialog.ResultList->viewport()->grab().toImage();
    const QRect Row = F.Dialog.ResultList->visualItemRect(F.Dialog.ResultList->topLevelItem(0));
    // The coloured ground is behind the match only: to the right of the line's start.
    const QColor Ground(255, 214, 102);
    // Scans the middle of the row from the left for the first pixel of exactly the highlight
    // colour. If there is none, First stays -1 and the check below fails.
    int First = -1;
    for (int X = 0; X < Shot.width() && First < 0; ++X)
        if (Shot.pixelColor(X, Row.center().y()) == Ground)
            First = X;
    // "plain words then " stands before the match, so its ground begins well past the column's
    // left edge. Colouring the whole cell would start at that edge and fail here.
    QVERIFY(First > F.Dialog.ResultList->columnViewportPosition(2) + 20);
}

void TFindAllFrmTest::EnterAndDoubleClickChooseAMatch() {
    TDialogFixture F({{u"A"_s, u"x\r\nfind me\r\n"_s}, {u"B"_s, u"find"_s}});
    F.Type(u"find"_s);
    QTRY_COMPARE(F.Dialog.ResultList->topLevelItemCount(), 2);
    // The first row is current without any arrow key, so Enter chooses it. Down is also sent to
    // the search field, yet it moves the current row in the list, and the next Enter chooses the
    // second match.
    QTest::keyClick(F.Dialog.FindEdit, Qt::Key_Return);
    QTest::keyClick(F.Dialog.FindEdit, Qt::Key_Down);
    QTest::keyClick(F.Dialog.FindEdit, Qt::Key_Return);
    const QRect Row = F.Dialog.ResultList->visualItemRect(F.Dialog.ResultList->topLevelItem(0));
    // A double click as the window system delivers it: press, release, double click, release.
    QWidget* View = F.Dialog.ResultList->viewport();
    QTest::mouseClick(View, Qt::LeftButton, {}, Row.center());
    QTest::mouseDClick(View, Qt::LeftButton, {}, Row.center());
    QTest::mouseRelease(View, Qt::LeftButton, {}, Row.center());
    // In page 0 "find" follows "x\r\n", so its position is 3: a line break counts as two
    // characters. Three entries in total also show that the single click before the double click
    // chooses nothing.
    QCOMPARE(F.Chosen.join(u","_s), QStringList({u"0 3 4"_s, u"1 0 4"_s, u"0 3 4"_s}).join(u","_s));
    // Enter right after typing takes the rows of the whole text, not those of a key ago.
    F.Type(u"x"_s);
    QTest::keyClick(F.Dialog.FindEdit, Qt::Key_Return);
    // "findx" matches nothing, so Enter must add no choice. Rows left over from "find" would make
    // the count 4.
    QCOMPARE(F.Chosen.size(), 3);
}

void TFindAllFrmTest::WindowGoesToTheMatchInAnyPage() {
    TTestAppFolder Folder;
    {
        // The inner block ends this store before the application's own objects are created, so the
        // two are never alive together.
        TDataManager Store;
        for (int I = 0; I < 5; ++I)
            Store.UpdatePage(Store.AddPage(QStringLiteral("P%1").arg(I)),
                             QStringLiteral("P%1").arg(I),
                             QStringLiteral("line\r\nstored %1 marker").arg(I));
    }
    TModuleObjects Modules;
    TMainForm Window;
    Window.show();
    QVERIFY(QTest::qWaitForWindowActive(&Window));
    // Page 1 has edits not saved yet; pages 2 to 4 were never shown.
    Window.Pages()->SelectPage(1);
    // The new text replaces the whole page, so the stored "stored 1 marker" must no longer be
    // found.
    Window.Pages()->ActiveMemo()->selectAll();
    Window.Pages()->ActiveMemo()->SetMemoSelText(
        QStringLiteral("unsaved\r\n\r\nnew marker here\r\n"), true);
    // Stops the timer from saving the edit during the test, so that the search has to take it from
    // the memo.
    Named<QTimer>(Window, u"SaveTimer")->stop();
    Window.Pages()->SelectPage(0);
    Window.ActionByName(u"FindAllAction")->trigger();
    auto* Dialog = Window.findChild<TFindAllDialog*>();
    QVERIFY(Dialog);
    QVERIFY(QTest::qWaitForWindowActive(Dialog));
    TypeText(Dialog->FindEdit, u"marker"_s);
    QTRY_COMPARE(Dialog->ResultList->topLevelItemCount(), 5);
    const QList<TRow> Expected = {{u"P0"_s, u"2"_s, u"stored 0 marker"_s, u"marker"_s},
                                  {u"P1"_s, u"3"_s, u"new marker here"_s, u"marker"_s},
                                  {u"P2"_s, u"2"_s, u"stored 2 marker"_s, u"marker"_s},
                                  {u"P3"_s, u"2"_s, u"stored 3 marker"_s, u"marker"_s},
                                  {u"P4"_s, u"2"_s, u"stored 4 marker"_s, u"marker"_s}};
    QCOMPARE(Rows(*Dialog), Expected);
    // Read out as page, line, text.
    QCOMPARE(Dialog->ResultList->topLevelItem(1)->data(0, Qt::AccessibleTextRole).toString(),
             QStringLiteral("P1，第 3 行，new marker here"));
    // Two steps down from the first row reach the match in P2, a page whose memo has not been
    // shown so far.
    QTest::keyClick(Dialog->FindEdit, Qt::Key_Down);
    QTest::keyClick(Dialog->FindEdit, Qt::Key_Down);
    QTest::keyClick(Dialog->FindEdit, Qt::Key_Return);
    QTRY_VERIFY(Window.isActiveWindow());
    QCOMPARE(Window.Pages()->TabSet()->TabIndex(), 2);
    TPadMemo* Memo = Window.Pages()->ActiveMemo();
    QTRY_COMPARE(QApplication::focusWidget(), Memo);
    // The match is selected, as a find selects it.
    QCOMPARE(Memo->SelStart(), 15);
    QCOMPARE(Memo->SelLength(), 6);
}

// Supplies main with a QApplication. The moc output is included below because the Q_OBJECT class
// is declared in this source file.
QTEST_MAIN(TFindAllFrmTest)
#include "FindAllFrmTest.moc"
