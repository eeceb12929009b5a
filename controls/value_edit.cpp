#include "controls/value_edit.h"

#include "model/messages.h"

namespace {

constexpr short kWheelNotch = 120;

bool IsStepKey(UINT key)
{
    return key == VK_UP || key == VK_DOWN;
}

bool IsFocusKey(UINT key)
{
    return key == VK_LEFT || key == VK_RIGHT || key == VK_PRIOR || key == VK_NEXT;
}

}  // namespace

BOOL CValueEdit::PreTranslateMessage(MSG* pMsg)
{
    // The chain also offers this object the messages of other windows below the same top level; only
    // the field's own keys are its business.
    if (pMsg != nullptr && m_hWnd != nullptr && pMsg->hwnd == m_hWnd) {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        if (pMsg->message == WM_KEYDOWN) {
            if (key == VK_RETURN)
                CommitText();
            else if (IsFocusKey(key))
                MoveFocus(key);
        } else if (pMsg->message == WM_KEYUP && key == VK_RETURN) {
            OnEnterReleased();
        }
    }
    // Never consumed: Enter goes on to the owner dialog as its default command and every key reaches
    // the edit control.
    return CEdit::PreTranslateMessage(pMsg);
}

void CValueEdit::SelectAllText(BOOL scrollCaret)
{
    if (m_hWnd == nullptr)
        return;
    SetSel(0, -1, scrollCaret ? FALSE : TRUE);
}

void CValueEdit::TakeFocusSelected()
{
    if (m_hWnd == nullptr)
        return;
    SetFocus();
    SelectAllText(FALSE);
}

void CValueEdit::StepValue(UINT, BOOL)
{
}

void CValueEdit::OnStepKeyReleased(UINT)
{
    SelectAllText(FALSE);
}

void CValueEdit::CommitText()
{
}

void CValueEdit::OnEnterReleased()
{
}

void CValueEdit::MoveFocus(UINT)
{
}

void CValueEdit::SendFocusTo(CWnd* target)
{
    if (target == nullptr || target->GetSafeHwnd() == nullptr)
        return;
    target->SendMessage(WM_EDIT_NAVIGATE, 0, 0);
}

void CValueEdit::AskOwnerToMoveFocus(UINT key, CWnd* owner)
{
    SendToOwner(WM_EDIT_NAVIGATE, key, 0, owner);
}

LRESULT CValueEdit::SendToOwner(UINT message, WPARAM wParam, LPARAM lParam, CWnd* owner)
{
    if (owner == nullptr)
        owner = GetParent();
    if (owner == nullptr || owner->GetSafeHwnd() == nullptr)
        return 0;
    return owner->SendMessage(message, wParam, lParam);
}

BOOL CValueEdit::HasFocus() const
{
    return m_hWnd != nullptr && ::GetFocus() == m_hWnd;
}

CString CValueEdit::GetFieldText() const
{
    CString text;
    if (m_hWnd != nullptr)
        GetWindowText(text);
    return text;
}

void CValueEdit::OnLButtonDown(UINT, CPoint)
{
    // The press is not passed on: the edit control would place the caret, start a drag selection and
    // capture the mouse, and the whole text would not stay selected.
    SetFocus();
    SelectAllText(TRUE);
}

void CValueEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Every key down is one step, so auto-repeat keeps stepping; the repeat count is not read.
    if (IsStepKey(nChar))
        StepValue(nChar, FALSE);
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CValueEdit::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (IsStepKey(nChar))
        OnStepKeyReleased(nChar);
    CEdit::OnKeyUp(nChar, nRepCnt, nFlags);
}

BOOL CValueEdit::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // A fine-grained wheel's partial deltas and two notches reported at once (240) are ignored, and so
    // is a turn over a field that does not hold the focus.
    if (HasFocus() && (zDelta == kWheelNotch || zDelta == -kWheelNotch))
        StepValue(zDelta > 0 ? VK_UP : VK_DOWN, TRUE);
    return CEdit::OnMouseWheel(nFlags, zDelta, pt);
}

LRESULT CValueEdit::OnTakeFocus(WPARAM, LPARAM)
{
    if (!TakesNavigateFocus())
        return Default();
    // Enabled or not: a focus move into a field of a disabled row still lands there.
    TakeFocusSelected();
    return 0;
}

// clang-format off
BEGIN_MESSAGE_MAP(CValueEdit, CEdit)
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_EDIT_NAVIGATE, &CValueEdit::OnTakeFocus)
END_MESSAGE_MAP()
// clang-format on
