#include "UI/Dialogs/FontFrm.h"

#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <climits>

namespace {

// The font chooser's sample line: the line edit inside one of its group boxes.
QLineEdit* SampleEdit(const QFontDialog* Chooser) {
    for (const QGroupBox* Group : Chooser->findChildren<QGroupBox*>())
        if (auto* Edit = Group->findChild<QLineEdit*>())
            return Edit;
    return nullptr;
}

QIcon ColorSwatch(const QColor& Color) {
    QPixmap Swatch(28, 14);
    Swatch.fill(Color);
    QPainter Painter(&Swatch);
    Painter.setPen(Qt::darkGray);
    Painter.drawRect(Swatch.rect().adjusted(0, 0, -1, -1));
    return QIcon(Swatch);
}

} // namespace

QString NearestFontStyle(const QString& Family, int Weight, bool Italic) {
    QString Best;
    int BestDistance = INT_MAX;
    for (const QString& Style : QFontDatabase::styles(Family)) {
        // Oblique counts as slanted too (the database's italic() knows only italic).
        const QFont Face = QFontDatabase::font(Family, Style, 12);
        const int Distance = (Face.italic() != Italic ? 10000 : 0) + qAbs(Face.weight() - Weight);
        if (Distance < BestDistance) {
            BestDistance = Distance;
            Best = Style;
        }
    }
    return Best;
}

TFontForm::TFontForm(QWidget* Owner, const QFont& Font, const QColor& TextColor,
                     const QColor& BackgroundColor)
    : TBaseForm(Owner), FColor(TextColor), FBackgroundColor(BackgroundColor) {
    setWindowTitle(tr("字体"));

    // Qt's chooser as a part of this window; its own buttons are ours below.
    FontChooser = new QFontDialog(this);
    FontChooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    FontChooser->setWindowFlags(Qt::Widget);
    FontChooser->setSizeGripEnabled(false);
    FontChooser->setVisible(true);
    ColorButton = new QPushButton(tr("颜色(&C)..."), this);
    OkButton = new QPushButton(tr("确定"), this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(tr("取消"), this);

    auto* Main = new QVBoxLayout(this);
    Main->addWidget(FontChooser);
    auto* Row = new QHBoxLayout;
    Row->addWidget(ColorButton);
    Row->addStretch();
    Row->addWidget(OkButton);
    Row->addWidget(CancelButton);
    Main->addLayout(Row);

    connect(ColorButton, &QPushButton::clicked, this, &TFontForm::ColorButtonClick);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Esc and Enter reach the chooser first, which would close only itself.
    connect(FontChooser, &QDialog::rejected, this, &QDialog::reject);
    connect(FontChooser, &QDialog::accepted, this, &QDialog::accept);
    connect(FontChooser, &QFontDialog::currentFontChanged, this, &TFontForm::FontChanged);

    SetCurrentFont(Font);
    SetColor(TextColor);
}

void TFontForm::SetCurrentFont(const QFont& Font) {
    FWantedWeight = Font.weight();
    FWantedItalic = Font.italic();
    FFamily.clear();
    FontChooser->setCurrentFont(Font);
    FontChanged(FontChooser->currentFont());
}

QFont TFontForm::SelectedFont() const {
    return FontChooser->currentFont();
}

void TFontForm::SetColor(const QColor& Color) {
    FColor = Color;
    ColorButton->setIcon(ColorSwatch(Color));
    ShowSample();
}

void TFontForm::ColorButtonClick() {
    QColorDialog Dialog(FColor, this);
    Dialog.setWindowTitle(tr("颜色"));
    if (Dialog.exec() == QDialog::Accepted)
        SetColor(Dialog.selectedColor());
}

// A new family starts in the style nearest to the wanted one; a style picked within the family
// becomes the wanted one.
void TFontForm::FontChanged(const QFont& Font) {
    if (FAdjusting)
        return;
    if (Font.family() == FFamily) {
        FWantedWeight = Font.weight();
        FWantedItalic = Font.italic();
        ShowSample();
        return;
    }
    FFamily = Font.family();
    const QString Style = NearestFontStyle(FFamily, FWantedWeight, FWantedItalic);
    if (!Style.isEmpty() && Style != Font.styleName()) {
        QFont Wanted = Font;
        Wanted.setStyleName(Style);
        const QScopedValueRollback Adjusting(FAdjusting, true);
        FontChooser->setCurrentFont(Wanted);
    }
    ShowSample();
}

// The sample looks as a note will: the chosen colour on the notes' background.
void TFontForm::ShowSample() {
    QLineEdit* Sample = SampleEdit(FontChooser);
    if (!Sample)
        return;
    QPalette Colors = Sample->palette();
    if (FColor.isValid())
        Colors.setColor(QPalette::Text, FColor);
    if (FBackgroundColor.isValid())
        Colors.setColor(QPalette::Base, FBackgroundColor);
    Sample->setPalette(Colors);
}
