// The frequency row of the equaliser panel: one field class per band, each editing its band's centre
// frequency of the channel being edited, in Hz as plain decimal digits. Up and Down (and the wheel) move
// it by 1 Hz within 20..20000, Enter commits typed digits, and the arrow and page keys walk the
// equaliser grid (controls/eq_grid_navigation.h, shared by the three rows).
#pragma once

#include "controls/eq_grid_navigation.h"
#include "controls/value_edit.h"

// What the 31 frequency fields share; each band's class fixes its band.
class CBandFreqEdit : public CValueEdit {
public:
    ~CBandFreqEdit() override = default;
    // Band index 0..30 (the band number less one).
    int GetBand() const { return m_band; }

protected:
    explicit CBandFreqEdit(int band) : m_band(band) {}

    void StepValue(UINT key, BOOL fromWheel) override;
    void CommitText() override;
    void OnEnterReleased() override;
    void MoveFocus(UINT key) override;

    // The stored frequency of the channel being edited, as the field shows it.
    void WriteStoredText();

    const int m_band;

    DECLARE_MESSAGE_MAP()
};

class CEditFre1 : public CBandFreqEdit {
public:
    CEditFre1() : CBandFreqEdit(0) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre2 : public CBandFreqEdit {
public:
    CEditFre2() : CBandFreqEdit(1) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre3 : public CBandFreqEdit {
public:
    CEditFre3() : CBandFreqEdit(2) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre4 : public CBandFreqEdit {
public:
    CEditFre4() : CBandFreqEdit(3) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre5 : public CBandFreqEdit {
public:
    CEditFre5() : CBandFreqEdit(4) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre6 : public CBandFreqEdit {
public:
    CEditFre6() : CBandFreqEdit(5) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre7 : public CBandFreqEdit {
public:
    CEditFre7() : CBandFreqEdit(6) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre8 : public CBandFreqEdit {
public:
    CEditFre8() : CBandFreqEdit(7) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre9 : public CBandFreqEdit {
public:
    CEditFre9() : CBandFreqEdit(8) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre10 : public CBandFreqEdit {
public:
    CEditFre10() : CBandFreqEdit(9) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre11 : public CBandFreqEdit {
public:
    CEditFre11() : CBandFreqEdit(10) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre12 : public CBandFreqEdit {
public:
    CEditFre12() : CBandFreqEdit(11) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre13 : public CBandFreqEdit {
public:
    CEditFre13() : CBandFreqEdit(12) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre14 : public CBandFreqEdit {
public:
    CEditFre14() : CBandFreqEdit(13) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre15 : public CBandFreqEdit {
public:
    CEditFre15() : CBandFreqEdit(14) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre16 : public CBandFreqEdit {
public:
    CEditFre16() : CBandFreqEdit(15) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre17 : public CBandFreqEdit {
public:
    CEditFre17() : CBandFreqEdit(16) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre18 : public CBandFreqEdit {
public:
    CEditFre18() : CBandFreqEdit(17) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre19 : public CBandFreqEdit {
public:
    CEditFre19() : CBandFreqEdit(18) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre20 : public CBandFreqEdit {
public:
    CEditFre20() : CBandFreqEdit(19) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre21 : public CBandFreqEdit {
public:
    CEditFre21() : CBandFreqEdit(20) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre22 : public CBandFreqEdit {
public:
    CEditFre22() : CBandFreqEdit(21) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre23 : public CBandFreqEdit {
public:
    CEditFre23() : CBandFreqEdit(22) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre24 : public CBandFreqEdit {
public:
    CEditFre24() : CBandFreqEdit(23) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre25 : public CBandFreqEdit {
public:
    CEditFre25() : CBandFreqEdit(24) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre26 : public CBandFreqEdit {
public:
    CEditFre26() : CBandFreqEdit(25) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre27 : public CBandFreqEdit {
public:
    CEditFre27() : CBandFreqEdit(26) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre28 : public CBandFreqEdit {
public:
    CEditFre28() : CBandFreqEdit(27) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre29 : public CBandFreqEdit {
public:
    CEditFre29() : CBandFreqEdit(28) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre30 : public CBandFreqEdit {
public:
    CEditFre30() : CBandFreqEdit(29) {}

    DECLARE_MESSAGE_MAP()
};

class CEditFre31 : public CBandFreqEdit {
public:
    CEditFre31() : CBandFreqEdit(30) {}

    DECLARE_MESSAGE_MAP()
};
