#pragma once

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QPainter;
class TCustomHyperLabel;

// How a hyperlink label looks while the mouse is over it.
class THoverStyle {
public:
    enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
    Q_DECLARE_FLAGS(TFontStyles, TFontStyle)

    explicit THoverStyle(TCustomHyperLabel* AHyperLabel);

    // An invalid colour keeps the label's own text colour while hovering.
    QColor Color() const { return FColor; }
    void SetColor(const QColor& Value) { FColor = Value; }
    TFontStyles Style() const { return FStyle; }
    // The underline needs a pixel row of its own, so a new style refits the label.
    void SetStyle(TFontStyles Value);

    static TFontStyles FontStyles(const QFont& Font);
    static void ApplyFontStyles(QFont& Font, TFontStyles Styles);

private:
    TCustomHyperLabel* FHyperLabel;
    QColor FColor = Qt::blue;
    TFontStyles FStyle = fsUnderline;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(THoverStyle::TFontStyles)

// A text shown like a link: coloured and underlined while hovered, with the hand cursor, sized
// to its text. It only shows the link; what a click does is up to its owner.
class TCustomHyperLabel : public QWidget {
    Q_OBJECT
public:
    enum TTextLayout { tlTop, tlCenter, tlBottom };

    explicit TCustomHyperLabel(QWidget* Parent = nullptr);
    ~TCustomHyperLabel() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter; mirrored for right-to-left layouts.
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment Value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    // Transparent labels leave the parent's background; opaque ones fill with the palette's
    // window colour.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool AllowDblClick() const { return FAllowDblClick; }
    void SetAllowDblClick(bool Value) { FAllowDblClick = Value; }
    QString URL() const { return FURL; }
    void SetURL(const QString& Value) { FURL = Value; }
    THoverStyle* HoverStyle() const { return FHoverStyle.get(); }
    bool IsHover() const { return FIsHover; }

    // The text colour of the label (its palette's window text).
    QColor FontColor() const;
    void SetFontColor(const QColor& Value);

    // Fits the label to its text; the right edge stays for right-aligned text.
    virtual void AutoFitBounds();
    QSize sizeHint() const override;

Q_SIGNALS:
    void OnClick();
    void OnDblClick();
    // Raised after the hover look was applied, and after it was removed.
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    virtual QString GetDisplayText() const { return FCaption; }
    virtual void DrawCaptionText(QPainter& Painter, const QRect& R, int Flags);
    // What DrawCaptionText would cover; an empty text measures as one blank, so an empty label
    // keeps the height of a line.
    QRect MeasureCaptionText(const QRect& R, int Flags) const;

    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    // The look the hover replaced, kept only while hovering.
    struct TSavedLook {
        QColor Color;
        QFont Font;
    };

    Qt::Alignment EffectiveAlignment() const;
    QColor HoverColor() const;

    Qt::Alignment FAlignment = Qt::AlignLeft;
    bool FAutoSize = true;
    TTextLayout FLayout = tlTop;
    std::unique_ptr<THoverStyle> FHoverStyle;
    std::optional<TSavedLook> FSaveStyle;
    bool FIsHover = false;
    bool FTransparent = true;
    bool FAllowDblClick = true;
    bool FPressed = false;
    QString FURL;
    QString FCaption;
};

class THyperLabel : public TCustomHyperLabel {
    Q_OBJECT
public:
    using TCustomHyperLabel::TCustomHyperLabel;
};
