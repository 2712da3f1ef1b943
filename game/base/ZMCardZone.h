#pragma once
// One of the ten table slots: its number, its centre on the table, and the card lying in
// it. The rules keep at most one card per rank on the table, so a slot holds one card.

class ZMCardBean;

class ZMCardZone {
public:
    ZMCardZone() = default;
    ZMCardZone(int index, float zoneX, float zoneY) : index_(index), zoneX_(zoneX), zoneY_(zoneY) {}

    // Null when the slot is empty.
    ZMCardBean* getRondaCardContainer() const { return rondaCardContainer_; }
    void setRondaCardContainer(ZMCardBean* card) { rondaCardContainer_ = card; }
    int getIndex() const { return index_; }
    void setIndex(int index) { index_ = index; }
    float getZoneX() const { return zoneX_; }
    void setZoneX(float x) { zoneX_ = x; }
    float getZoneY() const { return zoneY_; }
    void setZoneY(float y) { zoneY_ = y; }
    bool isMatched() const { return matched_; }
    void setMatched(bool matched) { matched_ = matched; }

private:
    ZMCardBean* rondaCardContainer_ = nullptr;
    int index_ = 0;
    float zoneX_ = 0, zoneY_ = 0;
    bool matched_ = false;
};
