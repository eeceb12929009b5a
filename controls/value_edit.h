// The common base of the console's value fields: single-line edits that step on the arrow keys and the
// wheel, commit on Enter and hand the focus on with the arrow and page keys.
//
// The base owns everything the fields do alike: a click takes the focus and selects the whole text
// (the press never reaches the edit control, so no caret is placed and no drag selection starts); Up and
// Down step on every key down, auto-repeated ones included; releasing Up or Down selects the whole text;
// the wheel steps only while the field itself has the focus and only for a delta of exactly +120 or
// -120; WM_EDIT_NAVIGATE makes the field take the focus with its text selected; and the pre-translation
// acts on Enter and the focus keys but never consumes a key, so Enter still becomes the owner dialog's
// default command and every key still reaches the edit control.
//
// A family plugs in through the protected virtual hooks: what one step does (StepValue), what Enter does
// on key down and key up (CommitText, OnEnterReleased), where the focus keys lead (MoveFocus), what a
// released step key does beyond the selection (OnStepKeyReleased) and whether the field answers
// WM_EDIT_NAVIGATE at all (TakesNavigateFocus). Each hook runs before the message takes its default
// processing. Families add message-map entries of their own (WM_KILLFOCUS, say) where they need them.
#pragma once

#include "layer.h"

class CValueEdit : public CEdit {
public:
    CValueEdit() = default;
    ~CValueEdit() override = default;

    // Acts on the key messages addressed to this very field, then answers what the base class answers.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Selects the whole text; with scrollCaret the caret is also scrolled into view.
    void SelectAllText(BOOL scrollCaret = FALSE);
    // Takes the keyboard focus and selects the whole text without scrolling: what a field does when
    // another field or its owner moves the focus into it.
    void TakeFocusSelected();

protected:
    // ---- hooks of the families ----
    // One step of the value: key is VK_UP or VK_DOWN, fromWheel TRUE for a wheel notch of exactly +120
    // (VK_UP) or -120 (VK_DOWN) while the field has the focus. The family steps the stored value,
    // rewrites the text, selects, propagates and notifies as its rules say; at a limit it does nothing.
    virtual void StepValue(UINT key, BOOL fromWheel);
    // Up or Down released: the whole text is selected without scrolling; a family may add to that.
    virtual void OnStepKeyReleased(UINT key);
    // Enter pressed in the field: parse, store, rewrite and select as the family says.
    virtual void CommitText();
    // Enter released in the field.
    virtual void OnEnterReleased();
    // VK_LEFT, VK_RIGHT, VK_PRIOR or VK_NEXT pressed (once per key down, auto-repeat included): the family
    // hands the focus to a neighbour directly (SendFocusTo) or asks its owner to (AskOwnerToMoveFocus).
    virtual void MoveFocus(UINT key);
    // FALSE for fields that no focus move ever targets: WM_EDIT_NAVIGATE then takes the default
    // processing like any other message the field does not map.
    virtual BOOL TakesNavigateFocus() const { return TRUE; }

    // ---- helpers for the families ----
    // The direct form of a focus move: WM_EDIT_NAVIGATE (0, 0), sent at once, to `target`; a null target
    // or one without a window is left alone.
    static void SendFocusTo(CWnd* target);
    // The owner form: WM_EDIT_NAVIGATE (key, 0), sent at once to `owner`, or to the parent when null.
    void AskOwnerToMoveFocus(UINT key, CWnd* owner = nullptr);
    // Sends `message` to `owner` (the parent when null) at once; 0 when there is no such window.
    LRESULT SendToOwner(UINT message, WPARAM wParam, LPARAM lParam, CWnd* owner = nullptr);
    // TRUE while this field holds the keyboard focus.
    BOOL HasFocus() const;
    // The field's whole text.
    CString GetFieldText() const;

    // ---- the shared handlers ----
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg LRESULT OnTakeFocus(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
