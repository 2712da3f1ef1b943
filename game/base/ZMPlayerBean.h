#pragma once
// One seat at the table: its hand, its point awards (the score is their sum), the ronda and
// tringa of the current hand, its counters, and the widgets that show it. The record keeps
// its widgets alive, so they can move from one table's drawing tree to the next.

#include "engine/ref.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
class Label;
class ProgressTimer;
class Sprite;
}  // namespace engine

class ZMCardBean;

class ZMPlayerBean {
public:
    // playerType 'y' for the local player, 'o' for any other seat; zmposition the side of the
    // table ('b', 't', 'r', 'l'); (pX, pY) where the first card of the hand lies.
    ZMPlayerBean(char playerType, char zmposition, float pX, float pY);
    ~ZMPlayerBean();
    ZMPlayerBean(const ZMPlayerBean&) = delete;
    ZMPlayerBean& operator=(const ZMPlayerBean&) = delete;

    void plusTimeOver() { ++timeOver_; }
    // The hand itself; callers change it in place.
    std::vector<ZMCardBean*>& getCards() { return cards_; }
    void setCards(std::vector<ZMCardBean*> cards) { cards_ = std::move(cards); }
    // Every point award in the order given; callers append to it in place.
    std::vector<int>& getPoints() { return points_; }
    void setPoints(std::vector<int> points) { points_ = std::move(points); }

    int getDarba() const { return darba_; }
    void setDarba(int darba) { darba_ = darba; }
    int getMissa() const { return missa_; }
    void setMissa(int missa) { missa_ = missa; }
    // The code of the pair (ronda) or of the three of a kind (tringa) of the hand; 0 for none.
    int getRonda() const { return ronda_; }
    void setRonda(int ronda) { ronda_ = ronda; }
    int getTringa() const { return tringa_; }
    void setTringa(int tringa) { tringa_ = tringa; }
    // The card this seat has just laid without capturing: what a darba of the next seat takes.
    ZMCardBean* getLastCardContainer() const { return lastCardContainer_; }
    void setLastCardContainer(ZMCardBean* card) { lastCardContainer_ = card; }
    int getLast() const { return last_; }
    void setLast(int last) { last_ = last; }
    int getLast9a3a() const { return last9a3a_; }
    void setLast9a3a(int last9a3a) { last9a3a_ = last9a3a; }
    int getTimeOver() const { return timeOver_; }
    void setTimeOver(int timeOver) { timeOver_ = timeOver; }

    const std::string& getPname() const { return pname_; }
    void setPname(const std::string& pname) { pname_ = pname; }
    const std::string& getPid() const { return pid_; }
    void setPid(const std::string& pid) { pid_ = pid; }
    int getScore() const { return score_; }
    void setScore(int score) { score_ = score; }
    bool isMayMove() const { return mayMove_; }
    void setMayMove(bool mayMove) { mayMove_ = mayMove; }
    bool isActif() const { return actif_; }
    void setActif(bool actif) { actif_ = actif; }
    bool isDone() const { return done_; }
    void setDone(bool done) { done_ = done; }
    char getPlayerType() const { return playerType_; }
    void setPlayerType(char playerType) { playerType_ = playerType; }
    float getpX() const { return pX_; }
    void setpX(float pX) { pX_ = pX; }
    float getpY() const { return pY_; }
    void setpY(float pY) { pY_ = pY; }
    char getZmposition() const { return zmposition_; }
    void setZmposition(char zmposition) { zmposition_ = zmposition; }

    engine::Sprite* getBarhand() const { return barhand_.get(); }
    void setBarhand(engine::Sprite* sprite);
    engine::Sprite* getSronda() const { return sronda_.get(); }
    void setSronda(engine::Sprite* sprite);
    engine::Sprite* getStringa() const { return stringa_.get(); }
    void setStringa(engine::Sprite* sprite);
    engine::Sprite* getScoreSprite() const { return scoreSprite_.get(); }
    void setScoreSprite(engine::Sprite* sprite);
    engine::Label* getPlname() const { return plname_.get(); }
    void setPlname(engine::Label* label);
    engine::Label* gettScore() const { return tScore_.get(); }
    void settScore(engine::Label* label);
    engine::Sprite* getAvatar() const { return avatar_.get(); }
    void setAvatar(engine::Sprite* sprite);
    engine::ProgressTimer* getAvatarPrsTimer() const { return avatarPrsTimer_.get(); }
    void setAvatarPrsTimer(engine::ProgressTimer* timer);
    engine::Sprite* getDotsOver() const { return dotsOver_.get(); }
    void setDotsOver(engine::Sprite* sprite);
    engine::Sprite* getProfilePic() const { return profilePic_.get(); }
    void setProfilePic(engine::Sprite* sprite);

private:
    int darba_ = 0;
    int missa_ = 0;
    int ronda_ = 0;
    int tringa_ = 0;
    ZMCardBean* lastCardContainer_ = nullptr;
    int last_ = -1;
    int last9a3a_ = -1;
    int timeOver_ = 0;
    std::string pname_;
    std::string pid_;
    int score_ = 0;
    bool mayMove_ = false;
    bool actif_ = true;
    bool done_ = false;
    char playerType_;
    float pX_, pY_;
    char zmposition_;
    engine::RefPtr<engine::Sprite> barhand_;
    engine::RefPtr<engine::Sprite> sronda_;
    engine::RefPtr<engine::Sprite> stringa_;
    engine::RefPtr<engine::Sprite> scoreSprite_;
    engine::RefPtr<engine::Label> plname_;
    engine::RefPtr<engine::Label> tScore_;
    engine::RefPtr<engine::Sprite> avatar_;
    engine::RefPtr<engine::ProgressTimer> avatarPrsTimer_;
    engine::RefPtr<engine::Sprite> dotsOver_;
    engine::RefPtr<engine::Sprite> profilePic_;
    std::vector<ZMCardBean*> cards_;
    std::vector<int> points_;
};
