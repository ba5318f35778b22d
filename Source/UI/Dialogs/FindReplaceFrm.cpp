/*
 * Builds the find and replace dialogs on one base that owns the layouts and the search controls.
 * The base constructor makes the empty layouts first, then fills them through AddField and
 * AddButton; each derived constructor adds its own controls the same way and ends with OrderTabs.
 * No searching happens here: clicks leave as OnFind or OnReplace, and the receiver reads the text
 * and options through the getters.
 */
#include "UI/Dialogs/FindReplaceFrm.h"

#include "UI/FollowOwner.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// ---- TSearchDialog ----

TSearchDialog::TSearchDialog(QWidget* Owner, const QString& Caption) : TBaseForm(Owner) {
    setWindowTitle(Caption);
    setModal(false);

    auto* Main = new QHBoxLayout(this);
    // Keeps the window at its layout's preferred size, so it also fits the rows and buttons a
    // derived constructor adds later.
    Main->setSizeConstraint(QLayout::SetFixedSize);
    auto* Left = new QVBoxLayout;
    FFields = new QGridLayout;
    Left->addLayout(FFields);
    FOptions = new QHBoxLayout;
    Left->addLayout(FOptions);
    Left->addStretch();
    FButtons = new QVBoxLayout;
    Main->addLayout(Left);
    Main->addLayout(FButtons);

    FindEdit = AddField(tr("查找内容(&N):"));
    auto* CheckColumn = new QVBoxLayout;
    WholeWordCheck = new QCheckBox(tr("全字匹配(&W)"), this);
    MatchCaseCheck = new QCheckBox(tr("区分大小写(&C)"), this);
    CheckColumn->addStretch();
    CheckColumn->addWidget(WholeWordCheck);
    CheckColumn->addWidget(MatchCaseCheck);
    FOptions->addLayout(CheckColumn);

    // Must exist before the first AddButton call, which looks up this button's place in the
    // column.
    CancelButton = new QPushButton(tr("取消"), this);
    FButtons->addWidget(CancelButton);
    FButtons->addStretch();
    FindNextButton = AddButton(tr("查找下一个(&F)"));
    FindNextButton->setDefault(true);

    connect(FindNextButton, &QPushButton::clicked, this, &TSearchDialog::OnFind);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(FindEdit, &QLineEdit::textChanged, this, &TSearchDialog::UpdateButtons);
    FFollowOwner = new TFollowOwner(this);
}

QLineEdit* TSearchDialog::AddField(const QString& Caption) {
    const int Row = FFields->rowCount();
    auto* Edit = new QLineEdit(this);
    Edit->setMinimumWidth(200);
    auto* Label = new QLabel(Caption, this);
    Label->setBuddy(Edit);
    FFields->addWidget(Label, Row, 0);
    FFields->addWidget(Edit, Row, 1);
    FFieldEdits.append(Edit);
    return Edit;
}

// Takes its first enabled state from FindText, so FindEdit must already exist. In the replace
// dialog the column grows to find next (0), replace (1), replace all (2), cancel (3), with the
// stretch below.
QPushButton* TSearchDialog::AddButton(const QString& Caption) {
    auto* Button = new QPushButton(Caption, this);
    Button->setEnabled(!FindText().isEmpty());
    // In order of creation, above the cancel button.
    FButtons->insertWidget(FButtons->indexOf(CancelButton), Button);
    FSearchButtons.append(Button);
    return Button;
}

void TSearchDialog::OrderTabs(const QList<QWidget*>& ExtraOptions) {
    QList<QWidget*> Order(FFieldEdits.cbegin(), FFieldEdits.cend());
    Order << WholeWordCheck << MatchCaseCheck << ExtraOptions;
    Order.append(QList<QWidget*>(FSearchButtons.cbegin(), FSearchButtons.cend()));
    Order << CancelButton;
    // Links neighbours pairwise: the replace dialog's eight controls need seven links. A control
    // added after this call would be left out of the chain.
    for (qsizetype I = 1; I < Order.size(); ++I)
        setTabOrder(Order[I - 1], Order[I]);
}

void TSearchDialog::UpdateButtons() {
    for (QPushButton* Button : FSearchButtons)
        Button->setEnabled(!FindText().isEmpty());
}

QString TSearchDialog::FindText() const {
    return FindEdit->text();
}

bool TSearchDialog::MatchCase() const {
    return MatchCaseCheck->isChecked();
}

bool TSearchDialog::WholeWord() const {
    return WholeWordCheck->isChecked();
}

void TSearchDialog::Execute() {
    FFollowOwner->Forget();
    show();
    raise();
    activateWindow();
    // The focus may still be on a button from the last use, so it is moved back to the text.
    FindEdit->setFocus();
    FindEdit->selectAll();
}

// ---- TFindDialog ----

TFindDialog::TFindDialog(QWidget* Owner) : TSearchDialog(Owner, tr("查找")) {
    auto* Direction = new QGroupBox(tr("方向"), this);
    auto* DirectionLayout = new QHBoxLayout(Direction);
    UpRadio = new QRadioButton(tr("向上(&U)"), Direction);
    DownRadio = new QRadioButton(tr("向下(&D)"), Direction);
    // Radio buttons with the same parent exclude each other, so the group box as parent is what
    // keeps exactly one direction checked.
    DownRadio->setChecked(true);
    DirectionLayout->addWidget(UpRadio);
    DirectionLayout->addWidget(DownRadio);
    OptionsRow()->addWidget(Direction);
    OrderTabs({UpRadio, DownRadio});
}

bool TFindDialog::Down() const {
    return DownRadio->isChecked();
}

// ---- TReplaceDialog ----

TReplaceDialog::TReplaceDialog(QWidget* Owner) : TSearchDialog(Owner, tr("替换")) {
    // Not tied to UpdateButtons: an empty replacement is allowed and leaves the buttons available.
    ReplaceEdit = AddField(tr("替换为(&P):"));
    ReplaceButton = AddButton(tr("替换(&R)"));
    ReplaceAllButton = AddButton(tr("全部替换(&A)"));
    connect(ReplaceButton, &QPushButton::clicked, this, [this] { Q_EMIT OnReplace(false); });
    connect(ReplaceAllButton, &QPushButton::clicked, this, [this] { Q_EMIT OnReplace(true); });
    OrderTabs();
}

QString TReplaceDialog::ReplaceText() const {
    return ReplaceEdit->text();
}
