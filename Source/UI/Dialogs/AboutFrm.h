#pragma once

#include "UI/BaseFrm.h"

class QLabel;
class QFrame;
class QPushButton;
class THyperLabel;

// The program's name, version, release date and where to reach the project.
class TAboutForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* Owner = nullptr);

    QLabel* LogoImage = nullptr;
    QLabel* SoftNameLabel = nullptr;
    QLabel* VersionLabel = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* CompanyLabel = nullptr;
    QLabel* Label2 = nullptr;
    THyperLabel* EmailHyperLabel = nullptr;
    QLabel* Label3 = nullptr;
    THyperLabel* WebsiteHyperLabel = nullptr;
    QFrame* Bevel1 = nullptr;
    QPushButton* OkButton = nullptr;

private:
    void CreateComponents();
    void FormCreate();
    void WidenToTexts();
    void EmailHyperLabelClick();
    void WebsiteHyperLabelClick();
    void OkButtonClick();
};

// Shows the about box modally over Owner; the box is gone when this returns.
void ShowAboutBox(QWidget* Owner);
