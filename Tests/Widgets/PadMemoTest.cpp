#include "UI/Controls/PadMemo.h"
#include "Core/Expr/ExprParser.h"
#include "Core/Expr/PadMemoCalc.h"
#include "ModalDialogs.h"
#include "Platform/Core/AppExceptions.h"
#include "UI/MsgBox.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Ctrl+Enter as the X11 desktop delivers it.
void PressCtrlEnter(QWidget* W) {
    QTest::keyClick(W, Qt::Key_Return, Qt::ControlModifier);
}
void PressCtrlJ(QWidget* W) {
    QTest::sendKeyEvent(QTest::Click, W, Qt::Key_J, QStringLiteral("\n"), Qt::ControlModifier);
}

// What the next message box showed; the box is closed with its first button.
struct TShownBox {
    QString Caption, Message;
    QStringList Buttons;
};
void CloseNextMsgBox(TShownBox* Shown) {
    WhenModalOpen<TMessageForm>([Shown](TMessageForm* Box) {
        Shown->Caption = Box->windowTitle();
        Shown->Message = Box->Message();
        for (QPushButton* B : Box->Buttons)
            Shown->Buttons << B->text();
        Box->Buttons.first()->click();
    });
}

} // namespace

class PadMemoTest : public QObject {
    Q_OBJECT

private:
    TPadMemo* Memo = nullptr;
    TExprParser Parser;

    void SetTextAt(const QString& Text, int SelStart, int SelLength = 0) {
        Memo->SetText(Text);
        Memo->Select(SelStart, SelLength);
    }

private Q_SLOTS:
    void init() {
        Memo = new TPadMemo;
        Memo->resize(300, 200);
        Memo->show();
        QVERIFY(QTest::qWaitForWindowExposed(Memo));
        SharedExprParser = &Parser;
    }
    void cleanup() {
        delete Memo;
        SharedExprParser = nullptr;
    }

    void SelectionInCrLfUnits_data() {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<int>("Start");
        QTest::addColumn<int>("Length");
        QTest::addColumn<QString>("Selected");
        QTest::addColumn<int>("ReadStart");
        QTest::addColumn<int>("ReadLength");
        const QString T = QStringLiteral("ab\r\n\r\ncd\r\n");
        QTest::newRow("first line") << T << 0 << 2 << "ab" << 0 << 2;
        QTest::newRow("over one break") << T << 1 << 3 << "b\r\n" << 1 << 3;
        QTest::newRow("two breaks") << T << 2 << 4 << "\r\n\r\n" << 2 << 4;
        QTest::newRow("break then line") << T << 4 << 4 << "\r\ncd" << 4 << 4;
        QTest::newRow("start inside a break") << T << 3 << 1 << "\r\n" << 2 << 2;
        QTest::newRow("end inside a break") << T << 0 << 3 << "ab" << 0 << 2;
        QTest::newRow("length past the end") << T << 6 << 100 << "cd\r\n" << 6 << 4;
        QTest::newRow("at the end") << T << 10 << 0 << "" << 10 << 0;
        QTest::newRow("negative start") << T << -5 << 3 << "" << 0 << 0;
        const QString Wide = QString::fromUtf16(u"中😀\r\nx\r\n");
        QTest::newRow("surrogates count two") << Wide << 5 << 3 << "x\r\n" << 5 << 3;
        QTest::newRow("wide line with break")
            << Wide << 0 << 5 << QString::fromUtf16(u"中😀\r\n") << 0 << 5;
    }
    void SelectionInCrLfUnits() {
        QFETCH(QString, Text);
        QFETCH(int, Start);
        QFETCH(int, Length);
        SetTextAt(Text, Start, Length);
        QTEST(Memo->SelText(), "Selected");
        QTEST(Memo->SelStart(), "ReadStart");
        QTEST(Memo->SelLength(), "ReadLength");
        // Every position outside a line break survives the way to the document and back.
        for (int P = 0; P <= Text.size(); ++P)
            if (P == 0 || Text.at(P - 1) != u'\r')
                QCOMPARE(Memo->CrLfPos(Memo->DocPos(P)), P);
    }

    // A hidden editor keeps its text as a string: it must read back as the document will.
    void TextReadsBackTheSameHiddenOrShown_data() {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("crlf") << "a\r\nb\r\n"
                              << "a\r\nb\r\n";
        QTest::newRow("lone cr and lf") << "a\rb\nc"
                                        << "a\r\nb\r\nc";
        QTest::newRow("cr cr lf, lf cr") << "a\r\r\nb\n\rc"
                                         << "a\r\n\r\nb\r\n\r\nc";
        QTest::newRow("paragraph separator") << QString::fromUtf16(u"a\u2029b") << "a\r\nb";
        QTest::newRow("frame markers") << QString::fromUtf16(u"a\uFDD0b\uFDD1") << "a\r\nb\r\n";
        QTest::newRow("kept as typed") << QString::fromUtf16(u"x\u00A0y\u2028z\tw")
                                       << QString::fromUtf16(u"x\u00A0y\u2028z\tw");
    }
    void TextReadsBackTheSameHiddenOrShown() {
        QFETCH(QString, Text);
        QFETCH(QString, Expected);
        TPadMemo Hidden;
        Hidden.SetText(Text);
        QCOMPARE(Hidden.Text(), Expected);
        QCOMPARE(Hidden.TextLength(), Expected.size());
        Hidden.EnsureDocument();
        QCOMPARE(Hidden.Text(), Expected);
        QCOMPARE(Hidden.TextLength(), Expected.size());
        Memo->SetText(Text);
        QCOMPARE(Memo->Text(), Expected);
    }

    void ModifiedFlag() {
        Memo->SetText(u"abc"_s);
        QVERIFY(!Memo->Modified());
        QTest::keyClicks(Memo, u"x"_s);
        QVERIFY(Memo->Modified());
        Memo->SetModified(false); // saved
        Memo->undo();
        QVERIFY2(Memo->Modified(), "undoing past the save changes the page again");
        Memo->SetText(u"abc"_s);
        Memo->SetMemoSelText(u"1"_s, true);
        QVERIFY(Memo->Modified());
        Memo->SetModified(false);
        Memo->SetMemoSelText(u"2"_s, false);
        QVERIFY(Memo->Modified());

        // A hidden editor keeps its text and flag through settings until its document is filled.
        TPadMemo Hidden;
        Hidden.SetText(u"abc"_s);
        Hidden.SetModified(true);
        QFont Big = Hidden.font();
        Big.setPixelSize(30);
        Hidden.setFont(Big);
        Hidden.SetMemoWordWrap(false);
        Hidden.document()->setDocumentMargin(0);
        Hidden.InitMargins();
        QVERIFY(Hidden.Modified());
        Hidden.EnsureDocument();
        QVERIFY(Hidden.Modified());
        QCOMPARE(Hidden.Text(), u"abc"_s);
    }

    void SetMemoSelTextUndoesInOneStep() {
        SetTextAt(u"abc def"_s, 4, 3);
        Memo->SetMemoSelText(u"1\r\n2"_s, true);
        QCOMPARE(Memo->Text(), u"abc 1\r\n2"_s);
        QCOMPARE(Memo->SelStart(), 8);
        QCOMPARE(Memo->SelLength(), 0);
        Memo->undo();
        QCOMPARE(Memo->Text(), u"abc def"_s);
        QVERIFY(!Memo->CanUndo());

        QTest::keyClicks(Memo, u"x"_s);
        Memo->SetMemoSelText(u"y"_s, false);
        QVERIFY(Memo->Text().contains(u'y'));
        QVERIFY2(!Memo->CanUndo(), "a replacement that cannot be undone empties the history");
    }

    void MarginsAndWordWrap() {
        const auto TextOrigin = [this] {
            return Memo->cursorRect(QTextCursor(Memo->document())).topLeft();
        };
        Memo->SetText(u"some text"_s);
        QCOMPARE(TextOrigin(), QPoint(TPadMemo::MemoMargin, TPadMemo::MemoMargin));
        QCOMPARE(Memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(Memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

        Memo->SetMemoWordWrap(false);
        QCOMPARE(Memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!Memo->MemoWordWrap());
        QFont Big = Memo->font();
        Big.setPixelSize(30);
        Memo->setFont(Big);
        Memo->resize(500, 400);
        Memo->InitMargins();
        QCOMPARE(TextOrigin(), QPoint(TPadMemo::MemoMargin, TPadMemo::MemoMargin));

        Memo->document()->setDocumentMargin(0);
        Memo->InitMargins();
        QCOMPARE(Memo->document()->documentMargin(), qreal(TPadMemo::MemoMargin));
    }

    void LineBeforeCaret_data() {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<int>("Caret");
        QTest::addColumn<QString>("Line");
        QTest::newRow("empty") << "" << 0 << "";
        QTest::newRow("inside a line") << "abc\r\nxyz" << 6 << "x";
        QTest::newRow("line end") << "abc\r\nxyz" << 3 << "abc";
        QTest::newRow("start of next line") << "abc\r\nxyz" << 5 << "abc\r\n";
        QTest::newRow("over empty lines") << "abc\r\n\r\n\r\n" << 9 << "abc\r\n\r\n\r\n";
        QTest::newRow("only breaks") << "\r\n\r\n" << 4 << "\r\n\r\n";
        QTest::newRow("caret at 0") << "abc" << 0 << "";
    }
    void LineBeforeCaret() {
        QFETCH(QString, Text);
        QFETCH(int, Caret);
        SetTextAt(Text, Caret);
        QTEST(Memo->GetLineBeforeCaret(), "Line");
    }

    void CtrlEnterCalculates_data() {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<int>("SelLength");
        QTest::addColumn<bool>("CtrlJ");
        QTest::addColumn<QString>("After");
        QTest::newRow("plain") << "1+2" << 0 << false << "1+2 = 3\r\n";
        QTest::newRow("ctrl+j") << "12*3" << 0 << true << "12*3 = 36\r\n";
        QTest::newRow("ends in =") << "1+2 =" << 0 << false << "1+2 = 3\r\n";
        QTest::newRow("ends in = and blank") << "1+2 = " << 0 << false << "1+2 = 3\r\n";
        QTest::newRow("ends in blank") << "1+2 " << 0 << false << "1+2 = 3\r\n";
        QTest::newRow("from the next line") << "1+2\r\n" << 0 << false << "1+2\r\n = 3\r\n";
        QTest::newRow("selection replaced") << "1+2abc" << 3 << false << "1+2 = 3\r\n";
        QTest::newRow("blank line") << "1+2\r\n \t " << 0 << false << "1+2\r\n \t ";
    }
    void CtrlEnterCalculates() {
        QFETCH(QString, Text);
        QFETCH(int, SelLength);
        QFETCH(bool, CtrlJ);
        SetTextAt(Text, Text.size() - SelLength, SelLength);
        CtrlJ ? PressCtrlJ(Memo) : PressCtrlEnter(Memo);
        QTEST(Memo->Text(), "After");
        QCOMPARE(Memo->SelStart(), Memo->TextLength());
        if (Memo->Text() != Text) {
            Memo->undo();
            QCOMPARE(Memo->Text(), Text);
        }
    }

    void CalculationErrorShownInMessageBox() {
        SetTextAt(u"1+"_s, 2);
        TShownBox Shown;
        CloseNextMsgBox(&Shown);
        PressCtrlEnter(Memo);
        QCOMPARE(Shown.Caption, u"提示"_s);
        QVERIFY2(Shown.Message.startsWith(u"表达式错误: "_s), qPrintable(Shown.Message));
        QCOMPARE(Shown.Buttons, QStringList{u"确定"_s});
        QCOMPARE(Memo->Text(), u"1+"_s);
        QVERIFY(!Memo->CanUndo());
        QVERIFY(!Memo->Modified());
    }

    // A long page comes on the screen with its beginning at once and the rest right after;
    // reading it, typing into it or saving it never sees half of it.
    void LongTextShowsItsBeginningFirst() {
        QString Text;
        for (int I = 0; I < 20000; ++I)
            Text += QStringLiteral("line %1\r\n").arg(I);
        for (const bool TypeAtOnce : {false, true}) {
            TPadMemo Long;
            QSignalSpy Modified(&Long, &TMemo::ModifiedSet);
            Long.resize(300, 200);
            Long.SetText(Text);
            Long.show();
            QVERIFY(Long.document()->characterCount() < Text.size() / 2);
            QCOMPARE(Long.Text(), Text);
            QCOMPARE(Long.TextLength(), Text.size());
            if (TypeAtOnce) {
                QTest::keyClick(&Long, Qt::Key_End, Qt::ControlModifier);
                QTest::keyClicks(&Long, u"end"_s);
                QCOMPARE(Long.Text(), Text + u"end"_s);
                QVERIFY(Long.Modified());
                continue;
            }
            QVERIFY(QTest::qWaitForWindowExposed(&Long));
            QTRY_COMPARE(Long.document()->blockCount(), 20001);
            QCOMPARE(Long.Text(), Text);
            QVERIFY(!Long.Modified());
            QCOMPARE(Modified.count(), 0);
            QVERIFY(!Long.CanUndo());
        }
    }

    // Keys typed while the rest of a long page is still going in land where the caret was put,
    // and the rest follows after what was typed: the whole text, the typed keys and the
    // modification flag all hold at every moment. A key at the end of what is in yet waits
    // for the rest, so that nothing comes between the caret and what it was typed after.
    void TypingWhileTheRestGoesInLandsAtTheCaret() {
        QString Text;
        for (int I = 0; I < 100'000; ++I)
            Text += QStringLiteral("line %1\r\n").arg(I);
        for (const bool AtLoadedEnd : {false, true}) {
            TPadMemo Long;
            QSignalSpy Modified(&Long, &TMemo::ModifiedSet);
            Long.resize(300, 200);
            Long.SetText(Text);
            Long.show();
            QVERIFY(QTest::qWaitForWindowExposed(&Long));
            const int Full = int(Text.count(u'\n')) + 1;
            QVERIFY(Long.document()->blockCount() < Full);
            QString Expected = Text;
            if (AtLoadedEnd) {
                // Scrolled down to what has come so far and clicked after it.
                Long.moveCursor(QTextCursor::End);
                const QTextDocument* Doc = Long.document();
                const int At = Doc->characterCount() - 1 + Doc->blockCount() - 1;
                QTest::keyClicks(&Long, u"x"_s);
                Expected.insert(At, u'x');
                QCOMPARE(Long.document()->blockCount(), Full);
            } else {
                QTest::keyClicks(&Long, u"ab"_s);
                Expected.prepend(u"ab"_s);
                QVERIFY(Long.document()->blockCount() < Full);
                QCOMPARE(Long.Text(), Expected);
                QCOMPARE(Long.TextLength(), Expected.size());
                QVERIFY(Long.Modified());
                // A step or more of the rest, then more keys.
                QTRY_VERIFY(Long.document()->blockCount() > 20'000);
                QTest::keyClicks(&Long, u"c"_s);
                QTest::keyClick(&Long, Qt::Key_Return);
                Expected.insert(2, u"c\r\n"_s);
            }
            QTRY_COMPARE(Long.document()->blockCount(), Full + (AtLoadedEnd ? 0 : 1));
            QCOMPARE(Long.Text(), Expected);
            QVERIFY(Long.Modified());
            QVERIFY(Modified.count() >= 1);
            // The flag set by the keys is the one a save clears.
            Long.SetModified(false);
            QVERIFY(!Long.Modified());
        }
    }

    // A page whose text is still being read shows its head. A key (or a read of the text) asks
    // the owner for the whole text first and lands at the caret in front of it; a whole text
    // given on its own keeps the head where it is, caret included; one that no longer begins
    // with the head (the file changed meanwhile) takes its place.
    void HeadShownUntilTheWholeTextComes() {
        using namespace Qt::StringLiterals;
        QString Text;
        for (int I = 0; I < 50'000; ++I)
            Text += u"line %1\r\n"_s.arg(I);
        const QString Head = Text.first(Text.indexOf(u"line 100\r\n"_s));
        const QString Other = u"changed meanwhile\r\n"_s + Text;
        enum TWay { wKeys, wRead, wGiven, wChanged };
        for (const TWay Way : {wKeys, wRead, wGiven, wChanged}) {
            TPadMemo Long;
            Long.resize(300, 200);
            int Asked = 0;
            Long.SetTextHead(Head, [&] {
                ++Asked;
                Long.SetText(Text);
            });
            Long.show();
            QVERIFY(QTest::qWaitForWindowExposed(&Long));
            QTest::qWait(20);
            QCOMPARE(Asked, 0);
            QCOMPARE(Long.document()->blockCount(), 101);
            QString Expected = Text;
            switch (Way) {
            case wKeys:
                QTest::keyClicks(&Long, u"ab"_s);
                Expected.prepend(u"ab"_s);
                QVERIFY(Long.Modified());
                break;
            case wRead:
                QCOMPARE(Long.Text(), Text);
                break;
            case wGiven: {
                QTextCursor AtLine5(Long.document()->findBlockByNumber(5));
                Long.setTextCursor(AtLine5);
                Long.SetText(Text);
                QCOMPARE(Long.textCursor().blockNumber(), 5);
                QTest::keyClicks(&Long, u"x"_s);
                Expected.insert(Text.indexOf(u"line 5\r\n"_s), u'x');
                break;
            }
            case wChanged:
                Long.SetText(Other);
                Expected = Other;
                break;
            }
            QCOMPARE(Asked, Way == wKeys || Way == wRead ? 1 : 0);
            QCOMPARE(Long.Text(), Expected);
            QTRY_COMPARE(Long.document()->blockCount(), int(Expected.count(u'\n')) + 1);
            QCOMPARE(Long.Text(), Expected);
            QCOMPARE(Long.Modified(), Way == wKeys || Way == wGiven);
            QVERIFY(!Long.CanUndo());
        }
    }

    // A wrapped line with no break opportunity (base64, minified data) as long as a pasted
    // blob: keys typed into its middle land there at once, and so does a line break that
    // splits it; once no line is that long, lines wrap between words again. Laid out word by
    // word, each screen line of it would scan the rest of the run, and the first key would not
    // come through for minutes.
    void KeysLandInALongUnbrokenLine() {
        using namespace Qt::StringLiterals;
        QString Blob;
        for (int I = 0; Blob.size() < 420000; ++I)
            Blob += I % 7 == 6 ? QChar(0x00B7) : QChar(u'0' + I % 10);
        const QString Before = u"some words\r\n"_s, After = u"\r\nmore words"_s;
        Memo->SetText(Before + Blob + After);
        QVERIFY(Memo->MemoWordWrap());
        const int Middle = int(Before.size() + Blob.size() / 2);
        Memo->Select(Middle, 0);
        QTest::keyClicks(Memo, u"xyz"_s);
        QTest::keyClick(Memo, Qt::Key_Return);
        Memo->repaint();
        QString Expected = Before + Blob + After;
        Expected.insert(Middle, u"xyz\r\n"_s);
        QCOMPARE(Memo->Text(), Expected);
        QCOMPARE(Memo->SelStart(), Middle + 5);
        QVERIFY(Memo->MemoWordWrap());

        Memo->Select(int(Before.size()), int(Expected.size() - Before.size() - After.size()));
        QTest::keyClick(Memo, Qt::Key_Delete);
        Memo->repaint();
        QCOMPARE(Memo->Text(), Before + After);
        QCOMPARE(Memo->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    }

    // A line of 100,000 characters is held in pieces; every edit at and across the places where
    // two pieces meet changes the text as it would change one line, the clipboard and the
    // positions never see those places, and undo and redo walk the same texts back and forth.
    void ALongLineEditsAsOneLine() {
        QString Line;
        for (int I = 0; Line.size() < 100000; ++I)
            Line += I % 50 == 49 ? QString(3000, u'#') : u"w%1 "_s.arg(I);
        const QString Top = u"top\r\n"_s;
        QString Model = Top + Line + u"\r\nend"_s;
        Memo->SetText(Model);
        QVERIFY(Memo->document()->blockCount() > 20);
        QCOMPARE(Memo->TextLength(), Model.size());

        // The CR LF positions where one piece of a line ends and the next begins.
        const auto Joins = [this] {
            QList<int> Found;
            const QTextDocument* Doc = Memo->document();
            for (QTextBlock B = Doc->begin().next(); B.isValid(); B = B.next())
                if (Memo->CrLfPos(B.position()) == Memo->CrLfPos(B.position() - 1))
                    Found << Memo->CrLfPos(B.position());
            return Found;
        };
        QList<int> J = Joins();
        QVERIFY(J.size() > 20);

        for (const int At : {J[3] - 1, J[3], J[3] + 1, J[10], int(Model.size()) - 3}) {
            Memo->Select(At, 3);
            QCOMPARE(Memo->SelStart(), At);
            QCOMPARE(Memo->SelLength(), 3);
            QCOMPARE(Memo->SelText(), Model.mid(At, 3));
        }

        // Each edit with the caret (or a selection) placed at a join, and what it does to the
        // text.
        struct TEdit {
            const char* Name;
            int Start, Length;
            std::function<void()> Keys;
            std::function<void(QString&, int)> Expect;
        };
        QClipboard* Clipboard = QGuiApplication::clipboard();
        const auto Key = [this](Qt::Key K, Qt::KeyboardModifiers Mods = {}) {
            return [this, K, Mods] {
                QTest::keyClick(Memo, K, Mods);
            };
        };
        const QList<TEdit> Edits = {
            {"Backspace", 0, 0, Key(Qt::Key_Backspace),
             [](QString& T, int At) {
                 T.remove(At - 1, 1);
             }},
            {"Delete", 0, 0, Key(Qt::Key_Delete),
             [](QString& T, int At) {
                 T.remove(At, 1);
             }},
            {"type", 0, 0, [this] { QTest::keyClicks(Memo, u"x"_s); },
             [](QString& T, int At) {
                 T.insert(At, u"x"_s);
             }},
            {"Enter", 0, 0, Key(Qt::Key_Return),
             [](QString& T, int At) {
                 T.insert(At, u"\r\n"_s);
             }},
            {"Left, type", 0, 0,
             [this] {
                 QTest::keyClick(Memo, Qt::Key_Left);
                 QTest::keyClicks(Memo, u"L"_s);
             },
             [](QString& T, int At) {
                 T.insert(At - 1, u"L"_s);
             }},
            {"Right, type", 0, 0,
             [this] {
                 QTest::keyClick(Memo, Qt::Key_Right);
                 QTest::keyClicks(Memo, u"R"_s);
             },
             [](QString& T, int At) {
                 T.insert(At + 1, u"R"_s);
             }},
            {"Shift+Left, Delete", 0, 0,
             [this] {
                 QTest::keyClick(Memo, Qt::Key_Left, Qt::ShiftModifier);
                 QTest::keyClick(Memo, Qt::Key_Delete);
             },
             [](QString& T, int At) {
                 T.remove(At - 1, 1);
             }},
            {"type over a join", -5, 10, [this] { QTest::keyClicks(Memo, u"y"_s); },
             [](QString& T, int At) {
                 T.replace(At - 5, 10, u"y"_s);
             }},
            {"paste lines at a join", 0, 0,
             [this, Clipboard] {
                 Clipboard->setText(u"p\nq\r\nr"_s);
                 QTest::keyClick(Memo, Qt::Key_V, Qt::ControlModifier);
             },
             [](QString& T, int At) {
                 T.insert(At, u"p\r\nq\r\nr"_s);
             }},
        };
        QStringList Texts{Model};
        for (qsizetype I = 0; I < Edits.size(); ++I) {
            const TEdit& Edit = Edits[I];
            const int At = Joins().at(2 * I + 1);
            Memo->Select(At + Edit.Start, Edit.Length);
            Edit.Keys();
            Edit.Expect(Model, At);
            QVERIFY2(Memo->Text() == Model, Edit.Name);
            QCOMPARE(Memo->TextLength(), Model.size());
            Texts << Model;
        }

        // A piece emptied: what is typed there takes the mark of the break before it, and the
        // breaks that Enter or an input method puts in after that must not.
        const QList<std::pair<const char*, std::function<void()>>> Breaks = {
            {"Enter", Key(Qt::Key_Return)},
            {"input method",
             [this] {
                 QInputMethodEvent Commit;
                 Commit.setCommitString(u"\n"_s);
                 QApplication::sendEvent(Memo, &Commit);
             }},
        };
        for (const auto& [Name, Break] : Breaks) {
            // The whole of a piece near the end, as a mouse selects it: up to the end of its
            // screen line, not into the next piece.
            const QTextBlock Block =
                Memo->document()->findBlock(Memo->DocPos(Joins().at(Joins().size() - 4)) - 1);
            QTextCursor Whole(Block);
            Whole.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            Memo->setTextCursor(Whole);
            const int Piece = Memo->SelStart(), PieceEnd = Piece + Memo->SelLength();
            QTest::keyClick(Memo, Qt::Key_Delete);
            // Away and back by a click: the caret takes its format from the empty block.
            Memo->Select(0, 0);
            Memo->setTextCursor(QTextCursor(Block));
            QTest::keyClicks(Memo, u"e"_s);
            Break();
            QTest::keyClicks(Memo, u"f"_s);
            Model.replace(Piece, PieceEnd - Piece, u"e\r\nf"_s);
            QVERIFY2(Memo->Text() == Model, Name);
            Texts << Model;
        }

        // From the start of the line into its third piece: the break before the line stays.
        J = Joins();
        Memo->Select(int(Top.size()), J[2] + 5 - int(Top.size()));
        QTest::keyClick(Memo, Qt::Key_Delete);
        Model.remove(Top.size(), J[2] + 5 - Top.size());
        QCOMPARE(Memo->Text(), Model);
        Texts << Model;

        // The clipboard gets the text across a join, with no break in it.
        J = Joins();
        Memo->Select(J.last() - 4, 8);
        QTest::keyClick(Memo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(Clipboard->text(), Model.mid(J.last() - 4, 8));

        // The calculation takes the whole line before the caret, from its last break.
        Memo->Select(J.last() + 2, 0);
        const qsizetype LineStart = Model.lastIndexOf(u'\n', J.last()) + 1;
        QCOMPARE(Memo->GetLineBeforeCaret(), Model.mid(LineStart, J.last() + 2 - LineStart));

        // Undo and redo pass through every text above (the keys of one step above may be more
        // than one step of undo).
        const auto Walk = [&](Qt::KeyboardModifiers Mods, qsizetype From, qsizetype Step) {
            for (qsizetype I = From; I >= 0 && I < Texts.size(); I += Step) {
                for (int Keys = 0; Keys < 4 && Memo->Text() != Texts[I]; ++Keys)
                    QTest::keyClick(Memo, Qt::Key_Z, Mods);
                QCOMPARE(Memo->Text(), Texts[I]);
            }
        };
        Walk(Qt::ControlModifier, Texts.size() - 2, -1);
        Walk(Qt::ControlModifier | Qt::ShiftModifier, 1, 1);
    }

    // The editor lays its wrapped paragraphs out itself (to spare the document a layout object
    // per line): what the user sees must be what Qt's own layout shows, step by step, beside a
    // plain editor given the same keys.
    void WrappedLinesLaidOutAsQtDoes() {
        QPlainTextEdit Plain;
        Plain.setFont(Memo->font());
        Plain.setFrameShape(Memo->frameShape());
        Plain.setVerticalScrollBarPolicy(Memo->verticalScrollBarPolicy());
        Plain.setHorizontalScrollBarPolicy(Memo->horizontalScrollBarPolicy());
        Plain.document()->setDocumentMargin(TPadMemo::MemoMargin);
        Plain.resize(Memo->size());
        Plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Plain));

        // The widest line first, as the paragraph Qt searches from; lines of every length after
        // it, some wrapping two or three times.
        QStringList Lines{u"a widest line of words "_s.repeated(8)};
        for (int I = 0; I < 400; ++I)
            Lines << u"line %1 "_s.arg(I).repeated(I % 13 + 1);
        const QString Text = Lines.join(u"\n"_s);
        Memo->SetText(Text);
        Plain.setPlainText(Text);

        const auto CompareViews = [&] {
            QCoreApplication::processEvents();
            QCOMPARE(Memo->document()->toRawText(), Plain.document()->toRawText());
            // The same part of the text on the screen, the caret at the same place. (The scroll
            // range is Qt's estimate from the lines laid out so far, and is not compared.)
            QCOMPARE(Memo->cursorForPosition({}).position(),
                     Plain.cursorForPosition({}).position());
            QCOMPARE(Memo->verticalScrollBar()->value(), Plain.verticalScrollBar()->value());
            QCOMPARE(Memo->cursorRect(), Plain.cursorRect());
            QTextBlock Mine = Memo->document()->firstBlock();
            QTextBlock Theirs = Plain.document()->firstBlock();
            for (; Mine.isValid(); Mine = Mine.next(), Theirs = Theirs.next()) {
                const QRectF Rect = Memo->document()->documentLayout()->blockBoundingRect(Mine);
                QCOMPARE(Rect, Plain.document()->documentLayout()->blockBoundingRect(Theirs));
                const QTextLayout* A = Mine.layout();
                const QTextLayout* B = Theirs.layout();
                QCOMPARE(A->lineCount(), B->lineCount());
                for (int L = 0; L < A->lineCount(); ++L) {
                    QCOMPARE(A->lineAt(L).textStart(), B->lineAt(L).textStart());
                    QCOMPARE(A->lineAt(L).rect(), B->lineAt(L).rect());
                }
            }
            QCOMPARE(Memo->document()->lineCount(), Plain.document()->lineCount());
        };
        const auto Keys = [&](auto&&... Args) {
            QTest::keyClick(Memo, Args...);
            QTest::keyClick(&Plain, Args...);
        };
        const auto Type = [&](const QString& Typed) {
            QTest::keyClicks(Memo, Typed);
            QTest::keyClicks(&Plain, Typed);
        };
        const std::pair<const char*, std::function<void()>> Steps[] = {
            {"the text went in",
             [] {
             }},
            {"typing at the widest line's start",
             [&] {
                 Type(u"xx "_s.repeated(20));
             }},
            {"removing from it",
             [&] {
                 for (int I = 0; I < 30; ++I)
                     Keys(Qt::Key_Backspace);
             }},
            {"Enter in it",
             [&] {
                 Keys(Qt::Key_Right, Qt::ControlModifier);
                 Keys(Qt::Key_Return);
             }},
            {"a jump to the end",
             [&] {
                 Keys(Qt::Key_End, Qt::ControlModifier);
             }},
            {"typing at the end",
             [&] {
                 Type(u" more words at the end"_s.repeated(6));
             }},
            {"paging up and typing",
             [&] {
                 Keys(Qt::Key_PageUp);
                 Keys(Qt::Key_PageUp);
                 Type(u"y"_s);
             }},
            {"a narrower window",
             [&] {
                 Memo->resize(220, 300);
                 Plain.resize(220, 300);
             }},
            {"deleting at the start",
             [&] {
                 Keys(Qt::Key_Home, Qt::ControlModifier);
                 Keys(Qt::Key_Delete);
             }},
        };
        for (const auto& [Step, Act] : Steps) {
            Act();
            CompareViews();
            if (QTest::currentTestFailed()) {
                qWarning("after %s", Step);
                return;
            }
        }
    }

    void ShiftEnterBreaksTheLine() {
        Memo->SetText(u""_s);
        QTest::keyClicks(Memo, u"a"_s);
        QTest::keyClick(Memo, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(Memo, u"b"_s);
        QCOMPARE(Memo->Text(), u"a\r\nb"_s);
    }
};

QTEST_MAIN(PadMemoTest)
#include "PadMemoTest.moc"
