/*
 * Builds the settings dialog from three tab pages and carries values between its controls and
 * AppConfig. The constructor makes all controls and connects them, so the other methods can rely
 * on the control pointers. ShowConfigDialog drives the rest: it picks a page, loads the settings,
 * runs the dialog modally and copies the controls back only on mrOk, so Cancel needs no undo.
 * While the dialog is open, each change of the hot key goes through TryHotKey, which updates the
 * state line. Custom insert texts live in the list as comma text and are turned into lines only
 * while they are edited.
 */
#include "UI/Dialogs/ConfigFrm.h"

#include "Core/AppUtils.h"
#include "Core/Settings/AppConfigMgr.h"
#include "Core/SysHotKey.h"
#include "UI/Controls/HotKeyEdit.h"
#include "UI/Dialogs/InputFrm.h"
#include "UI/HotKeyState.h"
#include "UI/MsgBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

namespace {

// The modifier of each item of the check list, in the list's order.
constexpr std::array<THotKeyModifier, 4> ModifierItems = {moControl, moAlt, moShift, moWin};
// Runs parallel to ModifierItems: the captions become the list rows, and CheckedModifiers and
// SettingsToControls reach those rows by their index in ModifierItems. Both arrays need the same
// length and order, or a tick would stand for another modifier or a row would be missing.
const char* const ModifierItemCaptions[] = {"Ctrl", "Alt", "Shift", "Win"};

// A page whose group boxes stack from the top, Margin from the page's edges and from each
// other, each keeping its height.
QVBoxLayout* StackFromTop(QWidget* Page, int Margin) {
    auto* Layout = new QVBoxLayout(Page);
    Layout->setContentsMargins(Margin, Margin, Margin, Margin);
    Layout->setSpacing(Margin);
    // The stretch stays the last item and takes up the spare height. Whatever joins the stack
    // later must be inserted before it, at count() - 1.
    Layout->addStretch();
    return Layout;
}

// The first box finds only the stretch (count 1) and goes to index 0, the second finds count 2 and
// goes to index 1, so boxes appear in the order of the calls. The box is made without a parent;
// inserting it into the layout gives it the page as its parent.
QGroupBox* AddGroupBox(QVBoxLayout* Stack, const QString& Name, const QString& Title, int Height) {
    auto* Box = new QGroupBox(Title);
    Box->setObjectName(Name);
    Box->setFixedHeight(Height);
    Stack->insertWidget(Stack->count() - 1, Box);
    return Box;
}

// Names, sizes and positions a control and hands it back, so that it can be made and placed in one
// expression. Its geometry is valid on return, which callers use to put the next control beside
// it.
template <class TControl>
TControl* Place(TControl* Control, const QString& Name, int Left, int Top, int Width = -1,
                int Height = -1) {
    Control->setObjectName(Name);
    // Without a width the control is fitted to its content, and Height is then ignored as well.
    if (Width < 0)
        Control->adjustSize();
    else
        Control->resize(Width, Height);
    Control->move(Left, Top);
    return Control;
}

// A single-line edit with its caption just above it.
QLineEdit* AddLabeledEdit(QWidget* Page, const QString& Name, const QString& Caption, int Left,
                          int Top, int Width) {
    constexpr int LabelSpacing = 3, EditHeight = 21;
    auto* Label = new QLabel(Caption, Page);
    Label->setObjectName(Name + QStringLiteral("Label"));
    Label->adjustSize();
    // Top is the edit's top, so the caption is placed upwards from it by its real height: with Top
    // 22 and a caption 13 high it starts at 22 - 3 - 13 = 6. A larger font grows upwards and does
    // not run into the edit.
    Label->move(Left, Top - LabelSpacing - Label->height());
    auto* Edit = Place(new QLineEdit(Page), Name, Left, Top, Width, EditHeight);
    Label->setBuddy(Edit);
    return Edit;
}

// A long expression shows its beginning, not its end.
void ShowFromStart(QLineEdit* Edit, const QString& Text) {
    Edit->setText(Text);
    Edit->setCursorPosition(0);
}

// The radio group's buttons side by side below its caption, in equal columns, each as high as
// the space below the caption.
void ArrangeRadioColumns(QGroupBox* Group, const QList<QAbstractButton*>& Buttons) {
    // Without buttons there is nothing to arrange, and the column width below would divide by
    // zero.
    if (Buttons.isEmpty())
        return;
    const int TextHeight = Group->fontMetrics().height();
    // For three buttons in a group 270 wide this gives (270 - 10) / 3 = 86, so the columns start
    // at 8, 94 and 180 and the last ends at 266.
    const int ColumnWidth = (Group->width() - 10) / int(Buttons.size());
    const int Top = TextHeight + 1, ButtonHeight = Group->height() - TextHeight - 5;
    for (int I = 0; I < Buttons.size(); ++I)
        Buttons[I]->setGeometry(8 + I * ColumnWidth, Top, ColumnWidth, ButtonHeight);
}

} // namespace

// The order matters: the pages come first because the connections below need their buttons, and
// FormCreate comes last because it selects a page and sets the focus on one of its controls.
TConfigForm::TConfigForm(QWidget* Owner) : TBaseForm(Owner) {
    setWindowTitle(tr("设置"));
    setFixedSize(302, 297);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The tab control ends at 6 + (297 - 6 - 33) = 264, which leaves a gap of 6 above the buttons
    // at 270.
    PageControl->setGeometry(6, 6, width() - 12, height() - 6 - 33);
    // The calls must follow the order of TPage, since its values are used as tab indexes.
    CreateGeneralPage();
    CreateHotKeyPage();
    CreateInsertTextPage();

    OkButton =
        Place(new QPushButton(tr("确定"), this), QStringLiteral("OkButton"), 140, 270, 75, 21);
    OkButton->setDefault(true);
    CancelButton =
        Place(new QPushButton(tr("取消"), this), QStringLiteral("CancelButton"), 221, 270, 75, 21);

    connect(OkButton, &QPushButton::clicked, this, &TConfigForm::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TConfigForm::CancelButtonClick);
    connect(InsCustomAddButton, &QPushButton::clicked, this, &TConfigForm::InsCustomAddButtonClick);
    connect(InsCustomModifyButton, &QPushButton::clicked, this,
            &TConfigForm::InsCustomModifyButtonClick);
    // A double click selects the row before this signal arrives, so the slot needs no argument and
    // finds the row through SelectedCustomRow.
    connect(InsCustomListBox, &QListWidget::itemDoubleClicked, this,
            &TConfigForm::InsCustomModifyButtonClick);
    connect(InsCustomDeleteButton, &QPushButton::clicked, this,
            &TConfigForm::InsCustomDeleteButtonClick);
    FormCreate();
}

void TConfigForm::CreateGeneralPage() {
    // Made without a parent; addTab hands the page over to the tab control.
    GeneralTabSheet = new QWidget;
    GeneralTabSheet->setObjectName(QStringLiteral("GeneralTabSheet"));
    PageControl->addTab(GeneralTabSheet, tr("常规"));
    QVBoxLayout* Stack = StackFromTop(GeneralTabSheet, 10);

    GroupBox1 = AddGroupBox(Stack, QStringLiteral("GroupBox1"), tr("常规选项"), 92);
    RunOnStartupCheckBox = Place(new QCheckBox(tr("系统启动时自动运行"), GroupBox1),
                                 QStringLiteral("RunOnStartupCheckBox"), 13, 19);
    MinOnCloseCheckBox = Place(new QCheckBox(tr("点击主窗口的关闭按钮时最小化"), GroupBox1),
                               QStringLiteral("MinOnCloseCheckBox"), 13, 40);
    UiLanguageLabel =
        Place(new QLabel(tr("界面语言:"), GroupBox1), QStringLiteral("UiLanguageLabel"), 15, 65);
    // The caption's width changes with its language and font, so the combo box, and after it the
    // note, are placed from the measured edge.
    const int ComboLeft = UiLanguageLabel->geometry().right() + 6;
    UiLanguageComboBox = new QComboBox(GroupBox1);
    // Each language under its own name, as a user who cannot read the other one looks for it.
    UiLanguageComboBox->addItems({tr("自动"), QStringLiteral("中文"), QStringLiteral("English")});
    // The items must be in the box by now, because its size hint follows the widest of them.
    Place(UiLanguageComboBox, QStringLiteral("UiLanguageComboBox"), ComboLeft, 62,
          UiLanguageComboBox->sizeHint().width(), 21);
    UiLanguageLabel->setBuddy(UiLanguageComboBox);
    // The windows are built once with their texts; a new language shows at the next start.
    UiLanguageNote =
        Place(new QLabel(tr("下次启动时生效"), GroupBox1), QStringLiteral("UiLanguageNote"),
              UiLanguageComboBox->geometry().right() + 7, 65);

    DblClickTitleRadioGroup =
        AddGroupBox(Stack, QStringLiteral("DblClickTitleRadioGroup"), tr("双击页面标题时"), 50);
    DblClickTitleButtons = new QButtonGroup(DblClickTitleRadioGroup);
    // An item's index becomes its button id, and that id is the stored action's value:
    // SettingsToControls looks the button up by it and ControlsToSettings casts it back.
    // Reordering the texts alone would change what a stored setting means.
    const QString Items[] = {tr("无动作"), tr("删除页面"), tr("修改标题")};
    for (int I = 0; I < 3; ++I)
        DblClickTitleButtons->addButton(new QRadioButton(Items[I], DblClickTitleRadioGroup), I);
    // The columns follow the group's width, which the page's layout sets.
    DblClickTitleRadioGroup->installEventFilter(this);

    HistoryGroupBox = AddGroupBox(Stack, QStringLiteral("HistoryGroupBox"), tr("页面历史"), 50);
    PageHistoryCheckBox = Place(new QCheckBox(tr("记录页面历史"), HistoryGroupBox),
                                QStringLiteral("PageHistoryCheckBox"), 13, 21);
    HistoryLimitLabel = Place(new QLabel(tr("上限(MB):"), HistoryGroupBox),
                              QStringLiteral("HistoryLimitLabel"), 122, 23);
    HistoryLimitEdit =
        Place(new QSpinBox(HistoryGroupBox), QStringLiteral("HistoryLimitEdit"), 182, 19, 66, 21);
    // The spin box clamps what it is given: a stored limit of 8 shows as 16, and 16 is what OK
    // writes back.
    HistoryLimitEdit->setRange(16, 65536);
    HistoryLimitLabel->setBuddy(HistoryLimitEdit);
    connect(PageHistoryCheckBox, &QCheckBox::toggled, HistoryLimitEdit, &QWidget::setEnabled);
}

void TConfigForm::CreateHotKeyPage() {
    HotKeyTabSheet = new QWidget;
    HotKeyTabSheet->setObjectName(QStringLiteral("HotKeyTabSheet"));
    PageControl->addTab(HotKeyTabSheet, tr("热键"));
    QVBoxLayout* Stack = StackFromTop(HotKeyTabSheet, 10);

    GroupBox2 = AddGroupBox(Stack, QStringLiteral("GroupBox2"), tr("显示/隐藏主窗口 热键"), 132);
    Label1 = Place(new QLabel(tr("基本键:"), GroupBox2), QStringLiteral("Label1"), 14, 25);
    BaseHotKey = Place(new THotKeyEdit(GroupBox2), QStringLiteral("BaseHotKey"), 62, 21, 186, 19);
    Label1->setBuddy(BaseHotKey);
    Label2 = Place(new QLabel(tr("组合键:"), GroupBox2), QStringLiteral("Label2"), 14, 47);
    HotKeyModCheckListBox =
        Place(new QListWidget(GroupBox2), QStringLiteral("HotKeyModCheckListBox"), 62, 46, 186, 70);
    // Each item appends itself to the list by taking it as its parent, so row numbers equal the
    // caption indexes.
    for (const char* Caption : ModifierItemCaptions) {
        auto* Item = new QListWidgetItem(QString::fromLatin1(Caption), HotKeyModCheckListBox);
        Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        Item->setCheckState(Qt::Unchecked);
    }
    Label2->setBuddy(HotKeyModCheckListBox);

    // Whether the hot key works here; on a desktop that offers none, what to do instead.
    HotKeyStateLabel = new QLabel(HotKeyStateText(HotKeyActive(), HotKeyDesktopTrigger()));
    HotKeyStateLabel->setObjectName(QStringLiteral("HotKeyStateLabel"));
    HotKeyStateLabel->setWordWrap(true);
    // Goes in before the stretch and so lands directly below the hot key group.
    Stack->insertWidget(Stack->count() - 1, HotKeyStateLabel);
    // Connected only after the items have their flags and check states, as those changes would
    // send itemChanged too and start a probe for each.
    connect(BaseHotKey, &THotKeyEdit::HotKeyChanged, this, &TConfigForm::TryHotKey);
    connect(HotKeyModCheckListBox, &QListWidget::itemChanged, this, &TConfigForm::TryHotKey);
}

// Reads the ticks by row: rows 0 and 2 ticked give moControl and moShift. Both the probe and
// ControlsToSettings use it, so the combination tried is the one that OK stores.
THotKeyModifiers TConfigForm::CheckedModifiers() const {
    THotKeyModifiers Modifiers;
    for (int I = 0; I < int(ModifierItems.size()); ++I)
        if (HotKeyModCheckListBox->item(I)->checkState() == Qt::Checked)
            Modifiers.Include(ModifierItems[size_t(I)]);
    return Modifiers;
}

// Runs on each change of the base key or a tick, also while SettingsToControls fills the list.
// Without a base key there is nothing to try, and the label keeps its text.
void TConfigForm::TryHotKey() {
    const TVirtualKey Key = ShortCutToVirtualKey(BaseHotKey->HotKey());
    if (Key == vkNone)
        return;
    // The condition asks whether there is an answer, not what it is: a Works that holds false
    // still enters and shows that the key does not work, while an empty one leaves the label as it
    // was.
    if (const std::optional<bool> Works =
            ProbeHotKey(HotKeyModifiersToFlags(CheckedModifiers()), VirtualKeyCode(Key)))
        HotKeyStateLabel->setText(HotKeyStateText(*Works));
}

// Unlike the other two pages this one has no layout; its controls stand at fixed positions on the
// page.
void TConfigForm::CreateInsertTextPage() {
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl->addTab(TabSheet1, tr("插入文本"));

    InsLineEdit =
        AddLabeledEdit(TabSheet1, QStringLiteral("InsLineEdit"), tr("分隔行:"), 10, 22, 261);
    InsDateEdit =
        AddLabeledEdit(TabSheet1, QStringLiteral("InsDateEdit"), tr("日期时间:"), 10, 62, 261);
    InsLineDateEdit = AddLabeledEdit(TabSheet1, QStringLiteral("InsLineDateEdit"),
                                     tr("日期时间分隔行:"), 10, 102, 261);

    Label3 = Place(new QLabel(tr("自定义:"), TabSheet1), QStringLiteral("Label3"), 10, 134);
    // The rule runs level with the middle of the caption.
    Bevel1 = new QFrame(TabSheet1);
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Place(Bevel1, QStringLiteral("Bevel1"), 58, Label3->geometry().center().y(), 213, 2);

    InsCustomListBox =
        Place(new QListWidget(TabSheet1), QStringLiteral("InsCustomListBox"), 10, 152, 211, 67);
    Label3->setBuddy(InsCustomListBox);
    // The three buttons are 21 high and 23 apart, so the last ends at 198 + 21 = 219, level with
    // the list's lower edge at 152 + 67.
    InsCustomAddButton = Place(new QPushButton(tr("添加"), TabSheet1),
                               QStringLiteral("InsCustomAddButton"), 226, 152, 45, 21);
    InsCustomModifyButton = Place(new QPushButton(tr("修改"), TabSheet1),
                                  QStringLiteral("InsCustomModifyButton"), 226, 175, 45, 21);
    InsCustomDeleteButton = Place(new QPushButton(tr("删除"), TabSheet1),
                                  QStringLiteral("InsCustomDeleteButton"), 226, 198, 45, 21);
}

// The group already has its new size when the Resize event arrives, so its width can be read here.
// The event is only observed: it goes on to the base class and the group still handles it.
bool TConfigForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == DblClickTitleRadioGroup && Event->type() == QEvent::Resize)
        ArrangeRadioColumns(DblClickTitleRadioGroup, DblClickTitleButtons->buttons());
    return TBaseForm::eventFilter(Watched, Event);
}

void TConfigForm::FormCreate() {
    PageControl->setCurrentIndex(GeneralPage);
    RunOnStartupCheckBox->setFocus();
}

void TConfigForm::SetActivePage(int ActivePage) {
    // One entry for each page, in the order of TPage. The check below goes by the number of tabs,
    // so a new page needs its entry here, or its index would read past the end of the array.
    QWidget* const FirstControls[] = {RunOnStartupCheckBox, BaseHotKey, InsLineEdit};
    if (ActivePage < 0 || ActivePage >= PageControl->count())
        return;
    PageControl->setCurrentIndex(ActivePage);
    FirstControls[ActivePage]->setFocus();
}

// Needs an existing AppConfig. It can be called again on the same form, since each control is
// overwritten and the custom list is cleared first.
void TConfigForm::SettingsToControls() {
    Q_ASSERT(AppConfig);
    const TAppConfigMgr& Config = *AppConfig;
    RunOnStartupCheckBox->setChecked(Config.RunOnStartup());
    MinOnCloseCheckBox->setChecked(Config.MinOnClose());
    UiLanguageComboBox->setCurrentIndex(Config.UiLanguage());
    PageHistoryCheckBox->setChecked(Config.PageHistory());
    // Set directly because toggled is sent only when the check state changes: with the box already
    // unchecked, setChecked(false) sends nothing and the limit would stay enabled.
    HistoryLimitEdit->setEnabled(Config.PageHistory());
    HistoryLimitEdit->setValue(Config.PageHistoryLimitMB());
    // A stored action without a button leaves the radio group as it is. If no button is checked
    // then, checkedId() is -1 on the way back and ControlsToSettings keeps the stored value.
    if (QAbstractButton* Action = DblClickTitleButtons->button(Config.DblClickTitleActionType()))
        Action->setChecked(true);
    BaseHotKey->SetHotKey(VirtualKeyToShortCut(Config.HotKeyBase()));
    // Each tick that changes sends itemChanged, so TryHotKey also sees sets in between: for
    // Ctrl+Shift first Ctrl alone, then both. The last change sees the full set, so its probe is
    // the one that counts.
    for (int I = 0; I < int(ModifierItems.size()); ++I)
        HotKeyModCheckListBox->item(I)->setCheckState(
            Config.HotKeyModifiers().Contains(ModifierItems[size_t(I)]) ? Qt::Checked
                                                                        : Qt::Unchecked);
    ShowFromStart(InsLineEdit, Config.InsertLineText());
    ShowFromStart(InsDateEdit, Config.InsertDateText());
    ShowFromStart(InsLineDateEdit, Config.InsertLineDateText());
    InsCustomListBox->clear();
    InsCustomListBox->addItems(Config.InsertCustomList());
}

void TConfigForm::ControlsToSettings() {
    Q_ASSERT(AppConfig);
    TAppConfigMgr& Config = *AppConfig;
    Config.SetRunOnStartup(RunOnStartupCheckBox->isChecked());
    Config.SetMinOnClose(MinOnCloseCheckBox->isChecked());
    const int Language = UiLanguageComboBox->currentIndex();
    // With no item selected the index is -1, which fails this check and leaves the stored language
    // alone.
    if (Language >= ulAuto && Language <= ulEnglish)
        Config.SetUiLanguage(TUiLanguageChoice(Language));
    Config.SetPageHistory(PageHistoryCheckBox->isChecked());
    Config.SetPageHistoryLimitMB(HistoryLimitEdit->value());
    const int Action = DblClickTitleButtons->checkedId();
    if (Action >= dctNoAction && Action <= dctChgPageTitle)
        Config.SetDblClickTitleActionType(TDblClickTitleActionType(Action));
    Config.SetHotKeyBase(ShortCutToVirtualKey(BaseHotKey->HotKey()));
    Config.SetHotKeyModifiers(CheckedModifiers());
    Config.SetInsertLineText(InsLineEdit->text());
    Config.SetInsertDateText(InsDateEdit->text());
    Config.SetInsertLineDateText(InsLineDateEdit->text());
    // The list is rebuilt from the rows in their shown order. Adding, changing and deleting texts
    // touch only the rows until this point, so Cancel drops those edits too.
    QStringList Custom;
    for (int I = 0; I < InsCustomListBox->count(); ++I)
        Custom.append(InsCustomListBox->item(I)->text());
    Config.SetInsertCustomList(Custom);
}

// Only ends the dialog with a result; copying the values is left to ShowConfigDialog, which
// compares that result with mrOk.
void TConfigForm::OkButtonClick() {
    done(mrOk);
}

void TConfigForm::CancelButtonClick() {
    done(mrCancel);
}

// Goes by the selection rather than the current item, because a list can have a current row while
// nothing is selected.
int TConfigForm::SelectedCustomRow() const {
    const QList<QListWidgetItem*> Selected = InsCustomListBox->selectedItems();
    return Selected.isEmpty() ? -1 : InsCustomListBox->row(Selected.first());
}

// The memo edits the text as separate lines, while a list row holds them as one comma text. Text
// starts empty, and a row is added only if the input dialog returns true.
void TConfigForm::InsCustomAddButtonClick() {
    QString Text;
    if (ShowInputMemoDialog(this, tr("添加"), tr("请输入自定义文本:"), Text, false, 0))
        InsCustomListBox->addItem(LinesToCommaText(Text));
}

// Serves the button and the double click. The text is written back into the same item, so it keeps
// its place in the list.
void TConfigForm::InsCustomModifyButtonClick() {
    const int Row = SelectedCustomRow();
    if (Row < 0)
        return;
    QListWidgetItem* Item = InsCustomListBox->item(Row);
    QString Text = CommaTextToLines(Item->text());
    if (ShowInputMemoDialog(this, tr("修改"), tr("请输入自定义文本:"), Text, false, 0))
        Item->setText(LinesToCommaText(Text));
}

void TConfigForm::InsCustomDeleteButtonClick() {
    const int Row = SelectedCustomRow();
    if (Row < 0)
        return;
    // takeItem removes the row and passes its ownership to the caller, so the item has to be
    // deleted here.
    if (MsgBox(this, tr("确实删除吗？"), mtConfirmation, {mbYes, mbNo}, 0) == mrYes)
        delete InsCustomListBox->takeItem(Row);
}

// The form must outlive Exec, because ControlsToSettings reads the values from its controls after
// the dialog has closed.
bool ShowConfigDialog(QWidget* Owner, int ActivePage) {
    TModalForm<TConfigForm> Form(new TConfigForm(Owner));
    Form->SetActivePage(ActivePage);
    Form->SettingsToControls();
    if (Form.Exec() != mrOk)
        return false;
    Form->ControlsToSettings();
    return true;
}
