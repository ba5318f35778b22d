#pragma once

#include "UI/BaseFrm.h"

#include <QColor>
#include <QFont>

class QFontDialog;
class QLineEdit;
class QPushButton;

// The note font command's dialog: Qt's font chooser with the text colour beside it, the sample
// drawn in that colour on the notes' background. Changing the family keeps the style the user
// had (regular stays regular) instead of whichever style the new family lists first.
class TFontForm : public TBaseForm {
    Q_OBJECT
public:
    TFontForm(QWidget* Owner, const QFont& Font, const QColor& TextColor,
              const QColor& BackgroundColor);

    QFontDialog* FontChooser = nullptr;
    QPushButton* ColorButton = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // Shows Font, in its own style (the nearest one its family has).
    void SetCurrentFont(const QFont& Font);
    QFont SelectedFont() const;
    QColor SelectedColor() const { return FColor; }
    void SetColor(const QColor& Color);

private:
    void ColorButtonClick();
    void FontChanged(const QFont& Font);
    void ShowSample();

    QColor FColor;
    QColor FBackgroundColor;
    // The style the user wants: taken from the font at the start and from every style chosen
    // by hand; a new family gets its nearest style.
    int FWantedWeight = QFont::Normal;
    bool FWantedItalic = false;
    QString FFamily;
    bool FAdjusting = false;
};

// Of Family's styles, the one nearest to Weight and Italic (an upright style for an upright
// wish whenever the family has one); empty when the family lists none.
QString NearestFontStyle(const QString& Family, int Weight, bool Italic);
