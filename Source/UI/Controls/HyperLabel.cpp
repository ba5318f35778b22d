/*
 * A clickable text label that takes on a hover look while the mouse is over it. Nearly every
 * change that affects the text's extent, including a FontChange event, ends in AutoFitBounds,
 * which measures the caption and resizes the widget. enterEvent saves the normal colour and font,
 * then puts the hover look into the widget's own palette and font, so painting and measuring need
 * no separate hover path; leaveEvent puts the saved look back. The hover underline is the
 * exception: paintEvent draws it as a line. Press and release are paired through FPressed to form
 * a click.
 */
#include "UI/Controls/HyperLabel.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

THoverStyle::THoverStyle(TCustomHyperLabel* AHyperLabel) : FHyperLabel(AHyperLabel) {}

// The style is also read when the label is fitted, painted and entered. Its font flags reach the
// font in enterEvent, so a change made during a hover shows in the text on the next one.
void THoverStyle::SetStyle(TFontStyles Value) {
    if (Value == FStyle)
        return;
    FStyle = Value;
    if (FHyperLabel)
        FHyperLabel->AutoFitBounds();
}

// QFont::bold() is true for any weight above Medium, so a DemiBold font reads as fsBold, and
// ApplyFontStyles would turn it into plain Bold.
THoverStyle::TFontStyles THoverStyle::FontStyles(const QFont& Font) {
    TFontStyles Styles;
    Styles.setFlag(fsBold, Font.bold());
    Styles.setFlag(fsItalic, Font.italic());
    Styles.setFlag(fsUnderline, Font.underline());
    Styles.setFlag(fsStrikeOut, Font.strikeOut());
    return Styles;
}

// Sets all four attributes, clearing those missing from Styles: the hover style replaces the
// font's own style and does not add to it.
void THoverStyle::ApplyFontStyles(QFont& Font, TFontStyles Styles) {
    Font.setBold(Styles.testFlag(fsBold));
    Font.setItalic(Styles.testFlag(fsItalic));
    Font.setUnderline(Styles.testFlag(fsUnderline));
    Font.setStrikeOut(Styles.testFlag(fsStrikeOut));
}

TCustomHyperLabel::TCustomHyperLabel(QWidget* Parent)
    : QWidget(Parent), FHoverStyle(std::make_unique<THoverStyle>(this)) {
    resize(65, 18);
    setCursor(Qt::PointingHandCursor);
    // FHoverStyle must exist by now, as the fit reads its style. Within the constructor this
    // virtual call runs this class's version, not an override.
    AutoFitBounds();
}

TCustomHyperLabel::~TCustomHyperLabel() = default;

void TCustomHyperLabel::SetCaption(const QString& Value) {
    if (Value == FCaption)
        return;
    FCaption = Value;
    // A caption of the same size leaves the geometry alone, so the repaint has to be requested
    // here.
    update();
    AutoFitBounds();
}

void TCustomHyperLabel::SetAutoSize(bool Value) {
    if (Value == FAutoSize)
        return;
    FAutoSize = Value;
    AutoFitBounds();
}

void TCustomHyperLabel::SetAlignment(Qt::Alignment Value) {
    // Vertical flags are dropped, as SetLayout governs that direction: AlignRight | AlignVCenter
    // is stored as AlignRight.
    Value &= Qt::AlignHorizontal_Mask;
    if (Value == FAlignment)
        return;
    FAlignment = Value;
    update();
}

void TCustomHyperLabel::SetLayout(TTextLayout Value) {
    if (Value == FLayout)
        return;
    FLayout = Value;
    update();
}

void TCustomHyperLabel::SetTransparent(bool Value) {
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    // The attribute tells Qt not to erase the background first, which is right only while
    // paintEvent fills the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent, !Value);
    update();
}

QColor TCustomHyperLabel::FontColor() const {
    return palette().color(QPalette::WindowText);
}

void TCustomHyperLabel::SetFontColor(const QColor& Value) {
    QPalette Palette = palette();
    Palette.setColor(QPalette::WindowText, Value);
    setPalette(Palette);
}

Qt::Alignment TCustomHyperLabel::EffectiveAlignment() const {
    return QStyle::visualAlignment(layoutDirection(), FAlignment);
}

QColor TCustomHyperLabel::HoverColor() const {
    return FHoverStyle->Color().isValid() ? FHoverStyle->Color() : FontColor();
}

// Uses the widget's current font, so during a hover it measures the hover font.
QRect TCustomHyperLabel::MeasureCaptionText(const QRect& R, int Flags) const {
    QString Text = GetDisplayText();
    if (Text.isEmpty())
        Text = QStringLiteral(" ");
    return QFontMetrics(font()).boundingRect(R, Flags, Text);
}

void TCustomHyperLabel::AutoFitBounds() {
    if (!FAutoSize)
        return;
    const QRect Measured = MeasureCaptionText(QRect(0, 0, width(), height()),
                                              Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs);
    const int W = Measured.width();
    int H = Measured.height();
    int X = x();
    // The left edge moves by the change in width: at x 100 and 65 wide, a 40 wide text gives x
    // 125, and the right edge stays at 165.
    if (EffectiveAlignment() & Qt::AlignRight)
        X += width() - W;
    if (FHoverStyle->Style().testFlag(THoverStyle::fsUnderline))
        ++H;
    setGeometry(X, y(), W, H);
    // sizeHint returns the current size, so a surrounding layout must be told to ask again.
    updateGeometry();
}

QSize TCustomHyperLabel::sizeHint() const {
    return size();
}

void TCustomHyperLabel::DrawCaptionText(QPainter& Painter, const QRect& R, int Flags) {
    const QString Text = GetDisplayText();
    Painter.setFont(font());
    if (isEnabled()) {
        Painter.setPen(FontColor());
        Painter.drawText(R, Flags, Text);
        return;
    }
    // Disabled text looks engraved: a light copy one pixel down and right, with the dark text over
    // it.
    Painter.setPen(palette().color(QPalette::Light));
    Painter.drawText(R.translated(1, 1), Flags, Text);
    Painter.setPen(palette().color(QPalette::Dark));
    Painter.drawText(R, Flags, Text);
}

void TCustomHyperLabel::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    if (!FTransparent)
        Painter.fillRect(rect(), palette().color(QPalette::Window));
    const int Flags = int(EffectiveAlignment()) | Qt::AlignTop | Qt::TextExpandTabs;
    QRect R = rect();
    if (FLayout != tlTop) {
        const int H = MeasureCaptionText(R, Flags).height();
        // Moves the rectangle without shrinking it, since the text is drawn from its top. A 16
        // high text in a 30 high label starts at 7 when centred and at 14 at the bottom.
        R.translate(0, FLayout == tlBottom ? height() - H : (height() - H) / 2);
    }
    DrawCaptionText(Painter, R, Flags);
    if (FIsHover && FHoverStyle->Style().testFlag(THoverStyle::fsUnderline) && isEnabled() &&
        R.width() > 0) {
        // Drawn as a line rather than with the font's underline so it spans the whole label
        // and stays one pixel below the text.
        const int LineY = R.top() + MeasureCaptionText(R, Flags).height();
        Painter.setPen(QPen(HoverColor(), 1));
        Painter.drawLine(R.left(), LineY, R.left() + R.width() - 1, LineY);
    }
}

void TCustomHyperLabel::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        AutoFitBounds();
}

void TCustomHyperLabel::enterEvent(QEnterEvent* Event) {
    QWidget::enterEvent(Event);
    FIsHover = true;
    // A second enter without a leave must not take the hover look for the normal one.
    if (!FSaveStyle)
        FSaveStyle = TSavedLook{FontColor(), font()};
    if (FHoverStyle->Color().isValid())
        SetFontColor(FHoverStyle->Color());
    QFont HoverFont = font();
    // The underline flag is masked out because paintEvent draws that line; otherwise there would
    // be two. setFont raises FontChange, so a bold hover style also refits the label.
    THoverStyle::ApplyFontStyles(
        HoverFont, FHoverStyle->Style() & ~THoverStyle::TFontStyles(THoverStyle::fsUnderline));
    setFont(HoverFont);
    update();
    Q_EMIT OnMouseEnter();
}

void TCustomHyperLabel::leaveEvent(QEvent* Event) {
    QWidget::leaveEvent(Event);
    FIsHover = false;
    if (FSaveStyle) {
        SetFontColor(FSaveStyle->Color);
        // Only the style goes back: a font set while hovering keeps its face and size.
        QFont Restored = font();
        // Restores the exact weight, which setBold could not: a DemiBold label would come back as
        // Bold.
        Restored.setWeight(FSaveStyle->Font.weight());
        Restored.setItalic(FSaveStyle->Font.italic());
        Restored.setUnderline(FSaveStyle->Font.underline());
        Restored.setStrikeOut(FSaveStyle->Font.strikeOut());
        FSaveStyle.reset();
        setFont(Restored);
    }
    update();
    Q_EMIT OnMouseLeave();
}

void TCustomHyperLabel::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton)
        FPressed = true;
    QWidget::mousePressEvent(Event);
}

void TCustomHyperLabel::mouseReleaseEvent(QMouseEvent* Event) {
    // A click needs a left press on the label and a release inside it; dragging off before letting
    // go cancels it. FPressed is read here before it is cleared below.
    const bool Click = Event->button() == Qt::LeftButton && FPressed &&
                       rect().contains(Event->position().toPoint());
    if (Event->button() == Qt::LeftButton)
        FPressed = false;
    QWidget::mouseReleaseEvent(Event);
    if (Click)
        Q_EMIT OnClick();
}

void TCustomHyperLabel::mouseDoubleClickEvent(QMouseEvent* Event) {
    if (!FAllowDblClick || Event->button() != Qt::LeftButton) {
        // Without double clicks the second click is just another click.
        mousePressEvent(Event);
        return;
    }
    // FPressed stays false, so the release that follows raises no second OnClick: a double click
    // gives one OnClick, then OnDblClick. With double clicks off it gives two OnClick.
    Q_EMIT OnDblClick();
}
