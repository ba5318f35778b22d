/*
 * The dialog is built in two steps: CreateComponents makes the child widgets at fixed pixel
 * positions, then FormCreate fills in the texts and the icon that are not set at creation. Only
 * then can WidenToTexts measure the labels and enlarge the box, so this order must stay. A click
 * on a link label passes its own caption to SendMail or ShellOpen. ShowAboutBox runs the whole as
 * a modal dialog living on the stack.
 */
#include "UI/Dialogs/AboutFrm.h"

#include "Platform/Gui/ShellUtils.h"
#include "UI/Controls/HyperLabel.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

const QString AppName = QStringLiteral("Notelark");
const QString MailAddress = QStringLiteral("notelark@example.org");
const QString WebPage = QStringLiteral("https://notelark.example.org/");

// The program's icon; the window icon or a stock picture stands in while no icon file is
// compiled in.
QIcon AppIcon() {
    // The first name that exists wins. The check comes first because QIcon reports no error for a
    // missing file.
    for (const char* Name : {":/Icons/AppIcon48.png", ":/Icons/AppIcon.png"})
        if (QFile::exists(QString::fromLatin1(Name)))
            return QIcon(QString::fromLatin1(Name));
    if (!QApplication::windowIcon().isNull())
        return QApplication::windowIcon();
    return QApplication::style()->standardIcon(QStyle::SP_DesktopIcon);
}

QFont TitleFont() {
    QFont Font;
    Font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("sans-serif")});
    // Given in pixels, like the positions of the labels; the second family serves where the first
    // is not installed.
    Font.setPixelSize(14);
    Font.setBold(true);
    return Font;
}

QFont LinkFont() {
    QFont Font;
    Font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("sans-serif")});
    Font.setPixelSize(12);
    return Font;
}

QLabel* NewLabel(QWidget* Parent, const QString& Name, int Left, int Top,
                 const QString& Text = QString()) {
    auto* Label = new QLabel(Text, Parent);
    Label->setObjectName(Name);
    Label->move(Left, Top);
    // No layout sizes these labels. The size fits the text and font of this moment, so a label
    // given either later must be adjusted again, as FormCreate does.
    Label->adjustSize();
    return Label;
}

THyperLabel* NewLinkLabel(QWidget* Parent, const QString& Name, int Left, int Top) {
    auto* Label = new THyperLabel(Parent);
    Label->setObjectName(Name);
    Label->move(Left, Top);
    Label->setFont(LinkFont());
    Label->SetFontColor(Qt::blue);
    Label->HoverStyle()->SetColor(Qt::red);
    Label->HoverStyle()->SetStyle(THoverStyle::fsUnderline);
    return Label;
}

} // namespace

TAboutForm::TAboutForm(QWidget* Owner) : TBaseForm(Owner) {
    setWindowTitle(tr("关于"));
    // The starting size: WidenToTexts may make the box wider but never narrower.
    setFixedSize(287, 182);
    CreateComponents();
    FormCreate();
}

void TAboutForm::CreateComponents() {
    LogoImage = NewLabel(this, QStringLiteral("LogoImage"), 19, 19);
    // Replaces the size NewLabel gave the empty label; FormCreate asks for the icon in this size.
    LogoImage->resize(32, 32);
    LogoImage->setAlignment(Qt::AlignCenter);

    SoftNameLabel = NewLabel(this, QStringLiteral("SoftNameLabel"), 72, 15);
    SoftNameLabel->setFont(TitleFont());
    // Starts at the same place as the name; FormCreate moves it once the name's width is known.
    VersionLabel = NewLabel(this, QStringLiteral("VersionLabel"), 72, 15);
    VersionLabel->setFont(TitleFont());
    Label1 =
        NewLabel(this, QStringLiteral("Label1"), 72, 40, tr("版权所有 © Notelark 项目的开发者"));
    // The date of this version: the day it was built.
    CompanyLabel = NewLabel(this, QStringLiteral("CompanyLabel"), 72, 58,
                            tr("发布日期:  ") + QStringLiteral(NOTELARK_BUILD_DATE));
    Label2 = NewLabel(this, QStringLiteral("Label2"), 72, 84, tr("邮件:"));
    EmailHyperLabel = NewLinkLabel(this, QStringLiteral("EmailHyperLabel"), 110, 84);
    Label3 = NewLabel(this, QStringLiteral("Label3"), 72, 102, tr("主页:"));
    WebsiteHyperLabel = NewLinkLabel(this, QStringLiteral("WebsiteHyperLabel"), 110, 102);

    // The separator is the bottom edge of a 268 x 9 box at (9, 129).
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    // The box covers rows 129 to 137, so a line two pixels high starts at 136.
    Bevel1->setGeometry(9, 129 + 9 - 2, 268, 2);

    OkButton = new QPushButton(tr("确定"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setGeometry(116, 147, 75, 21);
    // Enter presses this button.
    OkButton->setDefault(true);

    connect(EmailHyperLabel, &THyperLabel::OnClick, this, &TAboutForm::EmailHyperLabelClick);
    connect(WebsiteHyperLabel, &THyperLabel::OnClick, this, &TAboutForm::WebsiteHyperLabelClick);
    connect(OkButton, &QPushButton::clicked, this, &TAboutForm::OkButtonClick);
}

void TAboutForm::FormCreate() {
    SoftNameLabel->setText(AppName);
    SoftNameLabel->adjustSize();
    // The macro has to be a string literal, as QStringLiteral builds its data at compile time.
    VersionLabel->setText(QStringLiteral(NOTELARK_VERSION));
    VersionLabel->adjustSize();
    // Needs the name's adjusted width: with a name 70 wide, the version starts at 72 + 70 + 8 =
    // 150.
    VersionLabel->move(SoftNameLabel->x() + SoftNameLabel->width() + 8, VersionLabel->y());
    EmailHyperLabel->SetCaption(MailAddress);
    WebsiteHyperLabel->SetCaption(WebPage);
    // The size is in logical pixels. With a ratio of 2, the icon is asked for 64 x 64 device
    // pixels and still fills the 32 x 32 label.
    LogoImage->setPixmap(AppIcon().pixmap(LogoImage->size(), LogoImage->devicePixelRatioF()));
    WidenToTexts();
}

// The texts are as wide as the fonts here make them (wider under some scale factors): the box
// grows to keep the separator line's margin right of the widest, the line and the button
// following.
void TAboutForm::WidenToTexts() {
    int Right = 0;
    // QRect::right() is the last column inside the label, hence the 1 added to get the edge just
    // past it. The casts give the list a single element type.
    for (const QWidget* Text :
         {static_cast<QWidget*>(SoftNameLabel), static_cast<QWidget*>(VersionLabel),
          static_cast<QWidget*>(Label1), static_cast<QWidget*>(CompanyLabel),
          static_cast<QWidget*>(EmailHyperLabel), static_cast<QWidget*>(WebsiteHyperLabel)})
        Right = qMax(Right, Text->geometry().right() + 1);
    const int Extra = Right + Bevel1->x() - width();
    if (Extra <= 0)
        return;
    setFixedSize(width() + Extra, height());
    Bevel1->resize(Bevel1->width() + Extra, Bevel1->height());
    OkButton->move(OkButton->x() + Extra / 2, OkButton->y());
}

// A failure is not reported: the address stays on screen for the user to copy.
void TAboutForm::EmailHyperLabelClick() {
    // The text on screen is also the target, so a changed caption changes where the click leads.
    SendMail(EmailHyperLabel->Caption());
}

void TAboutForm::WebsiteHyperLabelClick() {
    ShellOpen(WebsiteHyperLabel->Caption());
}

void TAboutForm::OkButtonClick() {
    // Ends the exec() that ShowAboutBox is waiting in.
    accept();
}

void ShowAboutBox(QWidget* Owner) {
    TAboutForm Form(Owner);
    // The result is dropped, since nothing depends on how the box was closed.
    Form.exec();
}
