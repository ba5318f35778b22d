/*
 * Exercises a link label: how it fits itself to its caption, how its look changes under the mouse,
 * and what counts as a click. Enter and leave events are sent straight to the label, so the hover
 * tests need neither a shown window nor a real pointer. Sizes are compared with fresh font
 * measurements, and the underline is found by counting coloured pixels in a grabbed image. Only
 * the click test shows a window.
 */
#include "UI/Controls/HyperLabel.h"

#include <QEnterEvent>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// sendEvent delivers the event before it returns, so the caller can check the new look on the next
// line, and the event can live on the stack.
void Enter(QWidget* Widget) {
    QEnterEvent Event(QPointF(1, 1), QPointF(1, 1), Widget->mapToGlobal(QPointF(1, 1)));
    QCoreApplication::sendEvent(Widget, &Event);
}

void Leave(QWidget* Widget) {
    QEvent Event(QEvent::Leave);
    QCoreApplication::sendEvent(Widget, &Event);
}

// Pixels of the label's bottom row painted in Color.
int BottomRowPixels(TCustomHyperLabel& Label, const QColor& Color) {
    // grab renders the widget even if it was never shown.
    const QImage Image = Label.grab().toImage();
    int Count = 0;
    // The comparison adds 1 for a pixel of exactly this colour. An underline across the whole
    // label therefore counts as many pixels as the label is wide.
    for (int X = 0; X < Image.width(); ++X)
        Count += Image.pixelColor(X, Image.height() - 1) == Color;
    return Count;
}

// Measures a capital and a letter with a descender in place of the caption, so the height does not
// depend on which letters the caption has, or on it having any.
int LineHeight(const QFont& Font) {
    return QFontMetrics(Font).boundingRect(QRect(0, 0, 100, 100), Qt::AlignLeft, u"Xg"_s).height();
}

} // namespace

class THyperLabelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void AutoSize_data();
    void AutoSize();
    void HoverAppliesAndLeaveRestoresTheLook();
    void HoverWithoutColourKeepsTheTextColour();
    void UnderlineIsDrawnOnlyWhenEnabled();
    void ClickNeedsPressAndReleaseInside();
};

void THyperLabelTest::AutoSize_data() {
    QTest::addColumn<QString>("Before");
    QTest::addColumn<QString>("After");
    // The alignment travels through the table as an int and is cast back in the test.
    QTest::addColumn<int>("Alignment");
    QTest::addColumn<bool>("Underline");
    QTest::addColumn<bool>("AutoSize");

    QTest::newRow("empty caption, underline") << "Link"
                                              << "" << int(Qt::AlignLeft) << true << true;
    QTest::newRow("empty caption, no underline") << "Link"
                                                 << "" << int(Qt::AlignLeft) << false << true;
    QTest::newRow("left keeps left edge")
        << "short"
        << "a much longer caption" << int(Qt::AlignLeft) << true << true;
    // The right-aligned rows go both ways: the left edge has to move left when the caption grows
    // and right when it shrinks.
    QTest::newRow("right keeps right edge, growing")
        << "short"
        << "a much longer caption" << int(Qt::AlignRight) << true << true;
    QTest::newRow("right keeps right edge, shrinking")
        << "a much longer caption"
        << "short" << int(Qt::AlignRight) << false << true;
    QTest::newRow("centre keeps left edge")
        << "short"
        << "a much longer caption" << int(Qt::AlignHCenter) << true << true;
    QTest::newRow("no auto size keeps bounds")
        << "short"
        << "a much longer caption" << int(Qt::AlignRight) << true << false;
}

void THyperLabelTest::AutoSize() {
    QFETCH(QString, Before);
    QFETCH(QString, After);
    QFETCH(int, Alignment);
    QFETCH(bool, Underline);
    QFETCH(bool, AutoSize);

    QWidget Parent;
    THyperLabel Label(&Parent);
    // The label is not hovered in this test. The underline in its hover style still matters,
    // because room for it is kept in the normal size too.
    Label.HoverStyle()->SetStyle(Underline ? THoverStyle::fsUnderline : THoverStyle::TFontStyles());
    Label.SetAlignment(Qt::Alignment(Alignment));
    Label.move(200, 30);
    Label.SetCaption(Before);
    Label.SetAutoSize(AutoSize);
    // Read after alignment, first caption and auto size are set, so that the second caption is the
    // one thing that can change the bounds.
    const QRect Old = Label.geometry();

    Label.SetCaption(After);
    const QRect New = Label.geometry();
    if (!AutoSize) {
        QCOMPARE(New, Old);
        return;
    }
    // The extra pixel is the row below the text where the underline is drawn.
    const int ExpectedHeight = LineHeight(Label.font()) + (Underline ? 1 : 0);
    QCOMPARE(New.height(), ExpectedHeight);
    QCOMPARE(New.top(), Old.top());
    // An empty caption is measured as one space, so the label does not shrink to zero width.
    const QString Measured = After.isEmpty() ? QStringLiteral(" ") : After;
    QCOMPARE(New.width(), QFontMetrics(Label.font()).boundingRect(QRect(), 0, Measured).width());
    // The fixed edge is x plus width. If the width grows from 30 to 120, x has to drop by 90.
    if (Alignment == Qt::AlignRight)
        QCOMPARE(New.x() + New.width(), Old.x() + Old.width());
    else
        QCOMPARE(New.x(), Old.x());
}

void THyperLabelTest::HoverAppliesAndLeaveRestoresTheLook() {
    THyperLabel Label;
    QFont Font = Label.font();
    // Italic and demi-bold both differ from the hover style set below. Leaving must bring back
    // this exact weight, which merely switching bold off would not do.
    Font.setItalic(true);
    Font.setWeight(QFont::DemiBold);
    Label.setFont(Font);
    Label.SetFontColor(Qt::darkGreen);
    Label.HoverStyle()->SetColor(Qt::red);
    Label.HoverStyle()->SetStyle(THoverStyle::fsBold | THoverStyle::fsUnderline);
    Label.SetCaption(QStringLiteral("notelark@example.org"));
    const int NormalWidth = Label.width();

    QColor ColourSeenOnEnter;
    // Records the colour while the signal is being handled. Red here means that the hover look is
    // already in place when OnMouseEnter is emitted.
    connect(&Label, &THyperLabel::OnMouseEnter, [&] { ColourSeenOnEnter = Label.FontColor(); });
    int Leaves = 0;
    connect(&Label, &THyperLabel::OnMouseLeave, [&] { ++Leaves; });

    Enter(&Label);
    QVERIFY(Label.IsHover());
    QCOMPARE(ColourSeenOnEnter, QColor(Qt::red));
    QVERIFY(Label.font().bold());
    // The hover style replaces the font's own style and does not add to it: italic is not in the
    // set, so it goes.
    QVERIFY(!Label.font().italic());
    // The underline is a line of its own, never the font's.
    QVERIFY(!Label.font().underline());
    // The font change refits the label to the hover font.
    QCOMPARE(Label.width(),
             QFontMetrics(Label.font()).boundingRect(QRect(), 0, Label.Caption()).width());

    // A repeated enter must not take the hover look for the normal one.
    Enter(&Label);
    // One leave has to undo both enters. Had the second enter saved the current look again, red
    // and bold would now be restored as the normal one.
    Leave(&Label);
    QVERIFY(!Label.IsHover());
    QCOMPARE(Leaves, 1);
    QCOMPARE(Label.FontColor(), QColor(Qt::darkGreen));
    QCOMPARE(Label.font().weight(), QFont::DemiBold);
    QVERIFY(Label.font().italic());
    QVERIFY(!Label.font().underline());
    // Going back to the normal font must refit the label as well.
    QCOMPARE(Label.width(), NormalWidth);
}

void THyperLabelTest::HoverWithoutColourKeepsTheTextColour() {
    THyperLabel Label;
    Label.SetFontColor(Qt::blue);
    // An invalid colour stands for no hover colour, so the text keeps its own, and the underline
    // is drawn in that colour too.
    Label.HoverStyle()->SetColor(QColor());
    Label.HoverStyle()->SetStyle(THoverStyle::fsItalic | THoverStyle::fsUnderline);
    Label.SetCaption(QStringLiteral("link"));
    Enter(&Label);
    QCOMPARE(Label.FontColor(), QColor(Qt::blue));
    QVERIFY(Label.font().italic());
    QCOMPARE(BottomRowPixels(Label, Qt::blue), Label.width());
}

void THyperLabelTest::UnderlineIsDrawnOnlyWhenEnabled() {
    THyperLabel Label;
    Label.HoverStyle()->SetColor(Qt::red);
    Label.SetCaption(QStringLiteral("https://notelark.example.org/"));
    // Red is the hover colour, so none may show in the bottom row before the mouse enters.
    QCOMPARE(BottomRowPixels(Label, Qt::red), 0);
    Enter(&Label);
    QCOMPARE(BottomRowPixels(Label, Qt::red), Label.width());
    // Disabling the label while it is still hovered has to remove the underline without a leave
    // event.
    Label.setEnabled(false);
    QCOMPARE(BottomRowPixels(Label, Qt::red), 0);
    Label.setEnabled(true);
    Leave(&Label);
    QCOMPARE(BottomRowPixels(Label, Qt::red), 0);
}

void THyperLabelTest::ClickNeedsPressAndReleaseInside() {
    QWidget Parent;
    Parent.resize(300, 100);
    THyperLabel Label(&Parent);
    Label.SetCaption(QStringLiteral("link"));
    Parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Parent));
    QSignalSpy Clicks(&Label, &THyperLabel::OnClick);

    QTest::mouseClick(&Label, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(Clicks.size(), 1);
    // The press lands inside and the release 20 pixels past the right edge, so the count must stay
    // at 1.
    QTest::mousePress(&Label, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(&Label, Qt::LeftButton, {}, QPoint(Label.width() + 20, 2));
    QCOMPARE(Clicks.size(), 1);
    // The right button is pressed and released inside, which leaves the button as the sole reason
    // not to count it.
    QTest::mouseClick(&Label, Qt::RightButton, {}, QPoint(2, 2));
    QCOMPARE(Clicks.size(), 1);
}

QTEST_MAIN(THyperLabelTest)
#include "HyperLabelTest.moc"
