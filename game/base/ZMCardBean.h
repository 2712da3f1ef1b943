#pragma once
// One card of the pack: its name (suit sheet and card code), its play flags, its home
// position in its owner's hand, and the sprites that show it. Made once per table set-up and
// never copied. The record keeps its sprites alive while they are off stage.

#include "engine/ref.h"
#include "base/ZMCardSprite.h"

#include <string>

class ZMCardBean {
public:
    ZMCardBean(std::string fileName, int code);
    ZMCardBean(const ZMCardBean&) = delete;
    ZMCardBean& operator=(const ZMCardBean&) = delete;

    const std::string& getFileName() const { return fileName_; }
    void setFileName(const std::string& fileName) { fileName_ = fileName; }
    int getCode() const { return code_; }
    void setCode(int code) { code_ = code; }

    bool isActif() const { return actif_; }
    void setActif(bool actif) { actif_ = actif; }
    bool isInTable() const { return inTable_; }
    void setInTable(bool inTable) { inTable_ = inTable; }
    float getInitX() const { return initX_; }
    void setInitX(float x) { initX_ = x; }
    float getInitY() const { return initY_; }
    void setInitY(float y) { initY_ = y; }
    bool isOnMove() const { return onMove_; }
    void setOnMove(bool onMove) { onMove_ = onMove; }
    bool isMatched() const { return matched_; }
    void setMatched(bool matched) { matched_ = matched; }
    bool isPlied() const { return plied_; }
    void setPlied(bool plied) { plied_ = plied; }

    // The sprite that shows the card now: its face, its back, or none between deals.
    ZMCardSprite* getAnimatedSprite() const { return animatedSprite_.get(); }
    void setAnimatedSprite(ZMCardSprite* sprite) { animatedSprite_ = sprite; }
    ZMCardSprite* getAnimatedSpriteVerso() const { return animatedSpriteVerso_.get(); }
    void setAnimatedSpriteVerso(ZMCardSprite* sprite) { animatedSpriteVerso_ = sprite; }
    // The face, kept out of sight while the card lies face down in an opponent's hand.
    ZMCardSprite* getAnimatedSpriteHidden() const { return animatedSpriteHidden_.get(); }
    void setAnimatedSpriteHidden(ZMCardSprite* sprite) { animatedSpriteHidden_ = sprite; }

private:
    std::string fileName_;
    int code_ = 0;
    bool actif_ = false;
    bool inTable_ = false;
    float initX_ = 0, initY_ = 0;
    bool onMove_ = false;
    bool matched_ = false;
    bool plied_ = false;
    engine::RefPtr<ZMCardSprite> animatedSprite_;
    engine::RefPtr<ZMCardSprite> animatedSpriteVerso_;
    engine::RefPtr<ZMCardSprite> animatedSpriteHidden_;
};
