// Renaming an output channel: shows the channel's current name (its 20-byte record) and returns the
// name typed for it. The caller stores the name in the channel's record (StringToAnsiRecord), sends it
// to the processor and tells the main window to repaint the channel's button. The new-name field takes
// only what the record holds, 20 bytes in the ANSI code page, so the name shown is the name sent.
#pragma once

#include "dialogs/skinned_dialog.h"
#include "layer.h"

class CSaveChannelName : public CSkinnedDialog {
public:
    enum { IDD = 427 };
    static constexpr int kCurrentNameEdit = 1237;
    static constexpr int kNewNameEdit = 1238;
    static constexpr int kCurrentNameLabel = 1536;
    static constexpr int kNewNameLabel = 1537;

    // `name` is the channel's record of 20 bytes (not necessarily terminated); null reads as empty.
    CSaveChannelName(int channel, const char name[20], CWnd* pParent = nullptr);
    ~CSaveChannelName() override;

    // The typed name after IDOK (empty when nothing was typed).
    void GetName(CString& out) const { out = m_newName; }
    CString GetName() const { return m_newName; }

    // The channel's fixed label "CH1".."CH12" from the string table; "CH1" for a channel out of range.
    static CString DefaultName(int channel);

    int m_channel;
    CString m_currentName;
    CString m_newName;

protected:
    // The skin's hit test, paint, colours and button drawing come from CSkinnedDialog's message map.
    BOOL OnInitDialog() override;
    void InitLabelFonts();

    afx_msg void OnBnClickedOk();
    // Refuses what the record cannot hold: of the characters just put in, those that fit stay.
    afx_msg void OnChangeNewName();

    // The new-name field's text as last accepted.
    CString m_acceptedName;

    DECLARE_DYNAMIC(CSaveChannelName)
    DECLARE_MESSAGE_MAP()
};
