#pragma once

#include "Core/VirtualKey.h"
#include "UI/BaseFrm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class THotKeyEdit;

// The settings dialog "设置": start-up, close button, double click on a page title, the
// show/hide hot key and the insert texts. It edits AppConfig, and only when closed with OK.
class TConfigForm : public TBaseForm {
    Q_OBJECT
public:
    // The pages, in their order in the dialog.
    enum TPage { GeneralPage, HotKeyPage, InsertTextPage };

    explicit TConfigForm(QWidget* Owner = nullptr);

    // Shows the page with that index and puts the focus on its first control; other indexes
    // are ignored.
    void SetActivePage(int ActivePage);
    // Copies AppConfig's values into the controls, and back.
    void SettingsToControls();
    void ControlsToSettings();

    QTabWidget* PageControl = nullptr;
    QWidget* GeneralTabSheet = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* RunOnStartupCheckBox = nullptr;
    QCheckBox* MinOnCloseCheckBox = nullptr;
    // The interface language: items in the order of TUiLanguageChoice; applies at the next start.
    QLabel* UiLanguageLabel = nullptr;
    QComboBox* UiLanguageComboBox = nullptr;
    QLabel* UiLanguageNote = nullptr;
    // The radio group; its buttons have the ids 0, 1, 2 of the double-click actions.
    QGroupBox* DblClickTitleRadioGroup = nullptr;
    QButtonGroup* DblClickTitleButtons = nullptr;
    // The page history: on or off, and the size of its database.
    QGroupBox* HistoryGroupBox = nullptr;
    QCheckBox* PageHistoryCheckBox = nullptr;
    QLabel* HistoryLimitLabel = nullptr;
    QSpinBox* HistoryLimitEdit = nullptr;

    QWidget* HotKeyTabSheet = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label1 = nullptr;
    THotKeyEdit* BaseHotKey = nullptr;
    QLabel* Label2 = nullptr;
    // Items "Ctrl", "Alt", "Shift", "Win", checkable.
    QListWidget* HotKeyModCheckListBox = nullptr;
    // One line below the group: whether the hot key works on this desktop.
    QLabel* HotKeyStateLabel = nullptr;

    QWidget* TabSheet1 = nullptr;
    QLineEdit* InsLineEdit = nullptr;
    QLineEdit* InsDateEdit = nullptr;
    QLineEdit* InsLineDateEdit = nullptr;
    QLabel* Label3 = nullptr;
    QFrame* Bevel1 = nullptr;
    // One item per custom text, shown in its stored form (the comma text of its lines).
    QListWidget* InsCustomListBox = nullptr;
    QPushButton* InsCustomAddButton = nullptr;
    QPushButton* InsCustomModifyButton = nullptr;
    QPushButton* InsCustomDeleteButton = nullptr;

    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateGeneralPage();
    void CreateHotKeyPage();
    // The modifiers ticked in the list.
    THotKeyModifiers CheckedModifiers() const;
    // A key set in the dialog is tried on the desktop, and the line below says how it went.
    void TryHotKey();
    void CreateInsertTextPage();
    void FormCreate();

    void OkButtonClick();
    void CancelButtonClick();
    void InsCustomAddButtonClick();
    void InsCustomModifyButtonClick();
    void InsCustomDeleteButtonClick();
    // The row of the selected custom text; -1 when none is selected.
    int SelectedCustomRow() const;
};

// Opens the settings dialog over Owner on page ActivePage (0 "常规", 1 "热键", 2 "插入文本")
// with AppConfig's values; true, with the values copied back into AppConfig, when it was
// closed with OK. AppConfig is neither saved nor applied here.
bool ShowConfigDialog(QWidget* Owner, int ActivePage);
