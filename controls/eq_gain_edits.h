// The gain row of the equaliser panel: one field class per band, each editing its band's gain code of
// the channel being edited (0..300, 150 is 0.0 dB, one code is 0.1 dB) and moving the band slider it is
// given. Up raises the gain (a lower code), Enter commits typed text, and the arrow and page keys walk
// the equaliser grid.
#pragma once

#include "controls/value_edit.h"

class CNewSliderCtrl;

// What the 31 gain fields share; each band's class fixes its band.
class CBandGainEdit : public CValueEdit {
public:
    ~CBandGainEdit() override = default;
    // Band index 0..30 (the band number less one).
    int GetBand() const { return m_band; }
    // The band slider that follows the field's value; owned by the main window, null until set.
    void SetSlider(CNewSliderCtrl* slider) { m_pSlider = slider; }
    CNewSliderCtrl* GetSlider() const { return m_pSlider; }

protected:
    explicit CBandGainEdit(int band) : m_band(band) {}

    void StepValue(UINT key, BOOL fromWheel) override;
    void CommitText() override;
    void MoveFocus(UINT key) override;

    // The stored code of the channel being edited, in the text form every writer of the row uses.
    void WriteStoredText();
    // Moves the slider to the stored code; without a slider nothing moves.
    void MoveSlider();

    const int m_band;
    CNewSliderCtrl* m_pSlider = nullptr;

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain1 : public CBandGainEdit {
public:
    CEditFreqGain1() : CBandGainEdit(0) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain2 : public CBandGainEdit {
public:
    CEditFreqGain2() : CBandGainEdit(1) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain3 : public CBandGainEdit {
public:
    CEditFreqGain3() : CBandGainEdit(2) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain4 : public CBandGainEdit {
public:
    CEditFreqGain4() : CBandGainEdit(3) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain5 : public CBandGainEdit {
public:
    CEditFreqGain5() : CBandGainEdit(4) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain6 : public CBandGainEdit {
public:
    CEditFreqGain6() : CBandGainEdit(5) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain7 : public CBandGainEdit {
public:
    CEditFreqGain7() : CBandGainEdit(6) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain8 : public CBandGainEdit {
public:
    CEditFreqGain8() : CBandGainEdit(7) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain9 : public CBandGainEdit {
public:
    CEditFreqGain9() : CBandGainEdit(8) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain10 : public CBandGainEdit {
public:
    CEditFreqGain10() : CBandGainEdit(9) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain11 : public CBandGainEdit {
public:
    CEditFreqGain11() : CBandGainEdit(10) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain12 : public CBandGainEdit {
public:
    CEditFreqGain12() : CBandGainEdit(11) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain13 : public CBandGainEdit {
public:
    CEditFreqGain13() : CBandGainEdit(12) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain14 : public CBandGainEdit {
public:
    CEditFreqGain14() : CBandGainEdit(13) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain15 : public CBandGainEdit {
public:
    CEditFreqGain15() : CBandGainEdit(14) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain16 : public CBandGainEdit {
public:
    CEditFreqGain16() : CBandGainEdit(15) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain17 : public CBandGainEdit {
public:
    CEditFreqGain17() : CBandGainEdit(16) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain18 : public CBandGainEdit {
public:
    CEditFreqGain18() : CBandGainEdit(17) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain19 : public CBandGainEdit {
public:
    CEditFreqGain19() : CBandGainEdit(18) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain20 : public CBandGainEdit {
public:
    CEditFreqGain20() : CBandGainEdit(19) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain21 : public CBandGainEdit {
public:
    CEditFreqGain21() : CBandGainEdit(20) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain22 : public CBandGainEdit {
public:
    CEditFreqGain22() : CBandGainEdit(21) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain23 : public CBandGainEdit {
public:
    CEditFreqGain23() : CBandGainEdit(22) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain24 : public CBandGainEdit {
public:
    CEditFreqGain24() : CBandGainEdit(23) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain25 : public CBandGainEdit {
public:
    CEditFreqGain25() : CBandGainEdit(24) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain26 : public CBandGainEdit {
public:
    CEditFreqGain26() : CBandGainEdit(25) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain27 : public CBandGainEdit {
public:
    CEditFreqGain27() : CBandGainEdit(26) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain28 : public CBandGainEdit {
public:
    CEditFreqGain28() : CBandGainEdit(27) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain29 : public CBandGainEdit {
public:
    CEditFreqGain29() : CBandGainEdit(28) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain30 : public CBandGainEdit {
public:
    CEditFreqGain30() : CBandGainEdit(29) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFreqGain31 : public CBandGainEdit {
public:
    CEditFreqGain31() : CBandGainEdit(30) {}

    DECLARE_MESSAGE_MAP()
};
