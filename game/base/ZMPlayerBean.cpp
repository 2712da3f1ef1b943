/*
 * Gives a seat its place at the table and takes hold of the widgets that show it. Each setter puts
 * a plain pointer into a RefPtr, which keeps the new widget alive and lets go of the previous one;
 * that needs the complete widget types, which the header only declares.
 */
#include "base/ZMPlayerBean.h"

#include "engine/label.h"
#include "engine/progress_timer.h"
#include "engine/sprite.h"


// The initialisers follow the order of the fields in the class, not that of the parameters.
ZMPlayerBean::ZMPlayerBean(char playerType, char zmposition, float pX, float pY)
    : playerType_(playerType), pX_(pX), pY_(pY), zmposition_(zmposition) {}

// Out of line: the widget types are complete here.
ZMPlayerBean::~ZMPlayerBean() = default;

void ZMPlayerBean::setBarhand(engine::Sprite* sprite) { barhand_ = sprite; }
void ZMPlayerBean::setSronda(engine::Sprite* sprite) { sronda_ = sprite; }
void ZMPlayerBean::setStringa(engine::Sprite* sprite) { stringa_ = sprite; }
void ZMPlayerBean::setScoreSprite(engine::Sprite* sprite) { scoreSprite_ = sprite; }
void ZMPlayerBean::setPlname(engine::Label* label) { plname_ = label; }
void ZMPlayerBean::settScore(engine::Label* label) { tScore_ = label; }
void ZMPlayerBean::setAvatar(engine::Sprite* sprite) { avatar_ = sprite; }
void ZMPlayerBean::setAvatarPrsTimer(engine::ProgressTimer* timer) { avatarPrsTimer_ = timer; }
void ZMPlayerBean::setDotsOver(engine::Sprite* sprite) { dotsOver_ = sprite; }
void ZMPlayerBean::setProfilePic(engine::Sprite* sprite) { profilePic_ = sprite; }
