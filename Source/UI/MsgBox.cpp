#include "UI/MsgBox.h"

#include "Core/AppUtils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>

namespace {

// Sizes designed at 96 DPI. Qt's coordinates are device-independent pixels at that density
// already, so the design values need no further scaling per monitor.
constexpr int DesignButtonHeight = 23;
constexpr int DesignButtonExtra = 50;
constexpr int DesignIconSize = 33;

// Word wrap and expanded tabs: the message is measured and drawn with the same rules.
constexpr int MessageTextFlags = Qt::TextWordWrap | Qt::TextExpandTabs;

struct TKindInfo {
    QStyle::StandardPixmap Icon;
    bool HasIcon;
    const char* Caption; // untranslated
};
const TKindInfo KindInfos[] = {
    {QStyle::SP_MessageBoxWarning, true, QT_TRANSLATE_NOOP("TMessageForm", "警告")},
    {QStyle::SP_MessageBoxCritical, true, QT_TRANSLATE_NOOP("TMessageForm", "错误")},
    {QStyle::SP_MessageBoxInformation, true, QT_TRANSLATE_NOOP("TMessageForm", "提示")},
    {QStyle::SP_MessageBoxWarning, true, QT_TRANSLATE_NOOP("TMessageForm", "确认")},
    {QStyle::SP_CustomBase, false, nullptr},
};

struct TButtonInfo {
    const char* Caption; // untranslated
    TModalResult Result;
};
const TButtonInfo ButtonInfos[MsgDlgBtnCount] = {
    {QT_TRANSLATE_NOOP("TMessageForm", "是(&Y)"), mrYes},
    {QT_TRANSLATE_NOOP("TMessageForm", "否(&N)"), mrNo},
    {QT_TRANSLATE_NOOP("TMessageForm", "确定"), mrOk},
    {QT_TRANSLATE_NOOP("TMessageForm", "取消"), mrCancel},
    {QT_TRANSLATE_NOOP("TMessageForm", "终止"), mrAbort},
    {QT_TRANSLATE_NOOP("TMessageForm", "重试"), mrRetry},
    {QT_TRANSLATE_NOOP("TMessageForm", "忽略"), mrIgnore},
    {QT_TRANSLATE_NOOP("TMessageForm", "全部"), mrAll},
    {QT_TRANSLATE_NOOP("TMessageForm", "全部不"), mrNoToAll},
    {QT_TRANSLATE_NOOP("TMessageForm", "全部是"), mrYesToAll},
    {QT_TRANSLATE_NOOP("TMessageForm", "帮助"), mrNone},
    {QT_TRANSLATE_NOOP("TMessageForm", "关闭"), mrClose},
};

QString ButtonCaption(TMsgDlgBtn Kind) {
    return QCoreApplication::translate("TMessageForm", ButtonInfos[Kind].Caption);
}

// Width each button kind needs, measured once in the boxes' font and kept for the run.
int NeededButtonWidth(TMsgDlgBtn Kind, const QFontMetrics& Metrics) {
    static int Widths[MsgDlgBtnCount] = {};
    if (Widths[Kind] == 0) {
        const QString Caption = ButtonCaption(Kind);
        Widths[Kind] =
            DesignButtonExtra +
            Metrics.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, Caption)
                .width();
    }
    return Widths[Kind];
}

// The message, drawn exactly as it was measured: word-wrapped, tabs expanded, centred
// vertically in its rectangle.
class TMsgLabel : public QWidget {
public:
    TMsgLabel(const QString& Text, QWidget* Parent) : QWidget(Parent), FText(Text) {}
    const QString& Text() const { return FText; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter Painter(this);
        Painter.setPen(palette().color(QPalette::WindowText));
        const int Align = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        Painter.drawText(rect(), MessageTextFlags | Qt::AlignVCenter | Align, FText);
    }

private:
    QString FText;
};

QScreen* ScreenOf(const QWidget* Owner) {
    QScreen* Screen = Owner ? Owner->screen() : nullptr;
    return Screen ? Screen : QGuiApplication::primaryScreen();
}

QPoint ScreenCentre(const QWidget* Owner) {
    const QScreen* Screen = ScreenOf(Owner);
    if (!Screen)
        return {};
    const QRect R = Screen->geometry();
    return {R.x() + R.width() / 2, R.y() + R.height() / 2};
}

QPoint CentreFor(const QWidget* Owner) {
    if (Owner && !Owner->window()->isMinimized()) {
        const QRect R = Owner->window()->frameGeometry();
        return {R.x() + R.width() / 2, R.y() + R.height() / 2};
    }
    return ScreenCentre(Owner);
}

void CentreAt(QWidget* Window, QPoint Centre) {
    Window->move(Centre.x() - Window->width() / 2, Centre.y() - Window->height() / 2);
}

// ---- a box in three steps: measure its parts, place them, build the widgets ----

// The sizes of one box in its font. Spacing follows the font's average character width and
// height; the buttons share the width of the widest caption.
struct TMsgBoxSizes {
    int HorzMargin = 0;
    int VertMargin = 0;
    int HorzSpacing = 0;
    int VertSpacing = 0;
    int ButtonSpacing = 0;
    int ButtonWidth = 0;
    int ButtonCount = 0;
    // The message word-wrapped within half the screen's width.
    QSize Text;
    // Icon and message side by side.
    QSize IconText;
    QSize Client;

    int ButtonGroupWidth() const {
        return ButtonCount > 0 ? ButtonCount * ButtonWidth + (ButtonCount - 1) * ButtonSpacing : 0;
    }
};

TMsgBoxSizes MeasureMsgBox(const QFontMetrics& Metrics, const QString& Msg, bool HasIcon,
                           TMsgDlgButtons Buttons, int ScreenWidth) {
    const int AvgWidth = Metrics.horizontalAdvance(QStringLiteral(
                             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                         52;
    const int TextHeight = Metrics.height();
    TMsgBoxSizes S;
    S.HorzMargin = MulDiv(8, AvgWidth, 4);
    S.VertMargin = MulDiv(7, TextHeight, 8);
    S.HorzSpacing = MulDiv(15, AvgWidth, 4);
    S.VertSpacing = MulDiv(10, TextHeight, 8);
    S.ButtonSpacing = MulDiv(4, AvgWidth, 4);
    S.ButtonWidth = MulDiv(50, AvgWidth, 4);
    for (int B = 0; B < MsgDlgBtnCount; ++B) {
        if (!Buttons.Contains(TMsgDlgBtn(B)))
            continue;
        ++S.ButtonCount;
        S.ButtonWidth = qMax(S.ButtonWidth, NeededButtonWidth(TMsgDlgBtn(B), Metrics));
    }
    S.Text = Metrics.boundingRect(QRect(0, 0, ScreenWidth / 2, 0), MessageTextFlags, Msg).size();
    S.IconText = S.Text;
    if (HasIcon) {
        S.IconText.rwidth() += S.HorzSpacing + DesignIconSize;
        S.IconText.rheight() = qMax(S.IconText.height(), DesignIconSize);
    }
    S.Client = QSize(qMax(S.IconText.width(), S.ButtonGroupWidth()) + 2 * S.HorzMargin,
                     DesignButtonHeight + S.IconText.height() + S.VertSpacing + 2 * S.VertMargin);
    return S;
}

// Where the parts of a box go: the icon at the top left, the message beside it (the sides
// swapped right to left), the buttons in a centred row below.
struct TMsgBoxPlaces {
    QRect Icon;
    QRect Message;
    QList<QRect> Buttons;
};

TMsgBoxPlaces PlaceMsgBox(const TMsgBoxSizes& S, bool RightToLeft) {
    TMsgBoxPlaces P;
    P.Icon = QRect(S.HorzMargin, S.VertMargin, DesignIconSize, DesignIconSize);
    int LabelLeft = S.HorzMargin + S.IconText.width() - S.Text.width();
    if (RightToLeft)
        LabelLeft = S.Client.width() - LabelLeft - S.Text.width();
    P.Message = QRect(LabelLeft, S.VertMargin, S.Text.width(), S.IconText.height());
    int X = (S.Client.width() - S.ButtonGroupWidth()) / 2;
    const int Y = S.VertMargin + S.IconText.height() + S.VertSpacing;
    for (int I = 0; I < S.ButtonCount; ++I) {
        P.Buttons.append(QRect(X, Y, S.ButtonWidth, DesignButtonHeight));
        X += S.ButtonWidth + S.ButtonSpacing;
    }
    return P;
}

void AddIcon(TMessageForm* Form, QStyle::StandardPixmap Icon, const QRect& Place) {
    auto* Image = new QLabel(Form->WinPanel);
    Image->setGeometry(Place);
    Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image->setPixmap(Form->style()->standardIcon(Icon, nullptr, Form).pixmap(QSize(32, 32)));
}

// One button per kind in Buttons, in the kinds' order, at Places.
void AddButtons(TMessageForm* Form, TMsgDlgButtons Buttons, const QList<QRect>& Places) {
    const TMsgDlgBtn DefaultKind = Buttons.Contains(mbOK)    ? mbOK
                                   : Buttons.Contains(mbYes) ? mbYes
                                                             : mbRetry;
    const TMsgDlgBtn CancelKind = Buttons.Contains(mbCancel) ? mbCancel
                                  : Buttons.Contains(mbNo)   ? mbNo
                                                             : mbOK;
    for (int B = 0; B < MsgDlgBtnCount; ++B) {
        const auto Kind = TMsgDlgBtn(B);
        if (!Buttons.Contains(Kind))
            continue;
        auto* Button = new QPushButton(ButtonCaption(Kind), Form->WinPanel);
        Button->setGeometry(Places.at(Form->Buttons.size()));
        Button->setDefault(Kind == DefaultKind);
        if (Kind == CancelKind)
            Form->CancelButton = Button;
        const TModalResult Result = ButtonInfos[B].Result;
        if (Kind == mbHelp) {
            QObject::connect(Button, &QPushButton::clicked, Form, [Form] {
                if (!Form->HelpFile.isEmpty())
                    QDesktopServices::openUrl(QUrl::fromLocalFile(Form->HelpFile));
            });
        } else {
            QObject::connect(Button, &QPushButton::clicked, Form,
                             [Form, Result] { Form->done(Result); });
        }
        Form->Buttons.append(Button);
    }
}

// The chosen button goes first in the tab order and holds the focus when the box opens.
void SetFocusOrder(TMessageForm* Form, int FocusIndex) {
    if (FocusIndex < 0 || FocusIndex >= Form->Buttons.size())
        return;
    QList<QPushButton*> Order = Form->Buttons;
    Order.move(FocusIndex, 0);
    for (qsizetype I = 1; I < Order.size(); ++I)
        QWidget::setTabOrder(Order.at(I - 1), Order.at(I));
    Order.first()->setFocus();
}

} // namespace

TMessageForm::TMessageForm(QWidget* Owner) : TBaseForm(Owner) {
    setLayoutDirection(QGuiApplication::layoutDirection());
}

QString TMessageForm::Message() const {
    return MsgLabel ? static_cast<const TMsgLabel*>(MsgLabel)->Text() : QString();
}

void TMessageForm::reject() {
    done(mrCancel);
}

void TMessageForm::keyPressEvent(QKeyEvent* Event) {
    // Esc is the cancel button's key; a box without one ignores it.
    if (Event->matches(QKeySequence::Cancel)) {
        if (CancelButton)
            CancelButton->click();
        return;
    }
    if (QPushButton* Button = ButtonForLetter(*Event)) {
        Button->click();
        return;
    }
    TBaseForm::keyPressEvent(Event);
}

// As in the desktop's own message boxes, the letter underlined on a button ("是(&Y)") works
// also without Alt, which reaches the button as its shortcut.
QPushButton* TMessageForm::ButtonForLetter(const QKeyEvent& Event) const {
    if (Event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return nullptr;
    for (QPushButton* Button : Buttons) {
        const QKeySequence Letter = QKeySequence::mnemonic(Button->text());
        if (!Letter.isEmpty() && Letter[0].key() == Event.key())
            return Button;
    }
    return nullptr;
}

TMessageForm* CreateMsgForm(QWidget* Owner, const QString& Msg, TMsgDlgType Kind,
                            TMsgDlgButtons Buttons, int FocusIndex) {
    auto* Form = new TMessageForm(Owner);
    Form->WinPanel = new QWidget(Form);
    const TKindInfo& Info = KindInfos[Kind];
    const int ScreenWidth = ScreenOf(Owner) ? ScreenOf(Owner)->geometry().width() : 800;
    const TMsgBoxSizes Sizes =
        MeasureMsgBox(QFontMetrics(Form->font()), Msg, Info.HasIcon, Buttons, ScreenWidth);
    const TMsgBoxPlaces Places = PlaceMsgBox(Sizes, Form->layoutDirection() == Qt::RightToLeft);
    Form->setFixedSize(Sizes.Client);
    Form->WinPanel->setGeometry(QRect(QPoint(0, 0), Sizes.Client));
    CentreAt(Form, ScreenCentre(Owner));

    Form->setWindowTitle(Info.Caption ? QCoreApplication::translate("TMessageForm", Info.Caption)
                                      : QGuiApplication::applicationDisplayName());
    if (Info.HasIcon)
        AddIcon(Form, Info.Icon, Places.Icon);
    Form->MsgLabel = new TMsgLabel(Msg, Form->WinPanel);
    Form->MsgLabel->setGeometry(Places.Message);
    AddButtons(Form, Buttons, Places.Buttons);
    SetFocusOrder(Form, FocusIndex);
    return Form;
}

TModalResult MsgBox(QWidget* Owner, const QString& Msg, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                    int FocusIndex) {
    const QPoint Centre = CentreFor(Owner);
    TModalForm<TMessageForm> Form(CreateMsgForm(Owner, Msg, Kind, Buttons, FocusIndex));
    Form->HelpContext = 0;
    Form->HelpFile.clear();
    CentreAt(Form.Get(), Centre);
    auto Result = TModalResult(Form.Exec());
    if (Result == mrCancel && !Buttons.Contains(mbCancel)) {
        if (Buttons.Contains(mbNo))
            Result = mrNo;
        else if (Buttons.Contains(mbAbort))
            Result = mrAbort;
    }
    return Result;
}
