#pragma once

#include "UI/BaseFrm.h"

#include <QPointer>

#include <initializer_list>

class QLabel;
class QPushButton;

// What closed a modal window; the values are the ones the program's callers compare with.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrHelp = 9,
    mrTryAgain = 10,
    mrContinue = 11,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

// Message kinds, in the order of their stored values 0 to 4.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Button kinds; the value is the bit of the kind in a TMsgDlgButtons set and the buttons'
// order in the box.
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose,
};
constexpr int MsgDlgBtnCount = mbClose + 1;

// A set of button kinds in 16 bits: MsgBox(this, Text, mtConfirmation, {mbYes, mbNo}, 0).
class TMsgDlgButtons {
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> Buttons) {
        for (TMsgDlgBtn B : Buttons)
            FBits = quint16(FBits | (1u << B));
    }
    static constexpr TMsgDlgButtons FromBits(quint16 Bits) {
        TMsgDlgButtons Set;
        Set.FBits = Bits;
        return Set;
    }
    constexpr bool Contains(TMsgDlgBtn B) const { return FBits & (1u << B); }
    constexpr quint16 Bits() const { return FBits; }

private:
    quint16 FBits = 0;
};

// The program's message box, built for one message: icon, text, a row of buttons, sized to
// the text and font.
class TMessageForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TMessageForm(QWidget* Owner);

    QWidget* MsgLabel = nullptr;
    QWidget* WinPanel = nullptr;
    QList<QPushButton*> Buttons;
    int HelpContext = 0;
    QString HelpFile;
    QPushButton* CancelButton = nullptr;

    // The message as shown.
    QString Message() const;

public Q_SLOTS:
    // The window's close button: the result is Cancel, whatever the buttons.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    QPushButton* ButtonForLetter(const QKeyEvent& Event) const;
};

// Builds the box, centred on the screen; the caller shows and frees it.
TMessageForm* CreateMsgForm(QWidget* Owner, const QString& Msg, TMsgDlgType Kind,
                            TMsgDlgButtons Buttons, int FocusIndex);

// Shows the box modally, centred over Owner (or the screen when Owner is none or minimised),
// and returns the button that closed it. Esc clicks the cancel button (Cancel, else No, else
// OK); closing the window gives Cancel, turned into No or Abort when the box has no Cancel
// button but one of those.
TModalResult MsgBox(QWidget* Owner, const QString& Msg, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                    int FocusIndex = 0);

// A dialog created for one modal use and freed afterwards, also when the owner goes away while
// it is open (taking the dialog with it): TModalForm<TInputForm> Form(new TInputForm(Owner)).
template <class TForm> class TModalForm {
public:
    explicit TModalForm(TForm* Form) : FForm(Form) {}
    ~TModalForm() { delete FForm.data(); }
    TModalForm(const TModalForm&) = delete;
    TModalForm& operator=(const TModalForm&) = delete;

    TForm* operator->() const { return FForm.data(); }
    TForm* Get() const { return FForm.data(); }
    // The modal result; mrCancel when the dialog was destroyed while open.
    int Exec() {
        const int Result = FForm->exec();
        return FForm ? Result : int(mrCancel);
    }

private:
    QPointer<TForm> FForm;
};
