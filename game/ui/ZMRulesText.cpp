/*
 * Assembles the rules text from three parallel tables of string pieces, one for each language.
 * rulesText() gets the table from piecesFor(), appends its pieces in order to one string and, on
 * request, ends with the sentence from turnTimeChoice(). Nothing is inserted between pieces, so
 * line breaks, indents and blank lines have to be written inside the pieces themselves. The tables
 * make the same statements in the same order, but nothing in the code ties them together, so a
 * changed rule has to be edited in all three.
 */
#include "ui/ZMRulesText.h"

#include <initializer_list>
#include <string_view>

namespace {

using Pieces = std::initializer_list<std::string_view>;

// Each entry carries its own closing "\n"; without it the next entry would run on in the same
// line. The leading "\n" of a section heading makes the blank line above it. Literals with no
// comma between them join into one piece, which is how long sentences are split here. The ranks
// jump from 7 to 10, which matters for the follow-on rule: a 6 played on a table holding 6, 7 and
// 10 but no 11 takes those three and stops, worth 4 points with the played card.
const Pieces kEnglish = {
    "App. Infos :\n\n",
    "Ronda is the card game played with the 40-card Moroccan pack: capture the cards on the "
    "table with the matching cards of your hand.\n",
    "The 40 cards come in 4 suits, each numbered 1 to 7 and 10 to 12.\n",
    "10 Copas (Tbaye9)\n",
    "10 Espadas (Syouf)\n",
    "10 Oros (D'hab)\n",
    "10 Bastos (Zrawétes)\n",
    "* The cards are shuffled automatically.\n",
    "* 3 cards are dealt to each player.\n",
    "* Several backgrounds (Zarbya) are available.\n",
    "\nGame rules :\n",
    " Rules-1 :\n",
    "  Ronda\t\t: a pair, two cards of the same rank in one hand, 1pt.\n",
    "  Tringa\t\t: three of a kind, three cards of the same rank in one hand, 5pt.\n",
    "  Missa\t\t: capturing all the cards on the table, 1pt.\n",
    "  Darba\t\t: capturing the card the opponent has just played, 1pt.\n",
    "  Taawida\t: after a darba, capturing with the second or third card of the same rank, 5pt or 10pt.\n",
    "  Last hand\t: the last player to capture takes the cards left on the table.\n",
    " Rules-2 :\n",
    "  A ronda nobody else holds scores 1pt.\n",
    "  A tringa nobody else holds scores 5pt.\n",
    "  When several players announce, the better combination takes the points.\n",
    "  Any tringa beats any ronda.\n",
    "  Between two rondas, the higher pair takes 2pt.\n",
    "  Between two tringas, the higher one takes 10pt.\n",
    "  A tringa over a ronda takes 6pt.\n",
    "  Equal rondas score 1pt each.\n",
    "  Equal tringas score 5pt each.\n",
    "  The dealer's last card is a 12: the dealer scores 5 points (9a3a Rey).\n",
    "  The dealer's last card is a 1: the opponent scores 5 points (9a3a AS).\n",
    "  The dealer's last card matches nothing: the opponent scores 5 points.\n",
    "\nHow a match goes :\n",
    "  Every card you capture is worth 1 point, the card you play included.\n",
    "  Follow-on: a card that captures also takes the next ranks lying on the table, in the "
    "order 1 2 3 4 5 6 7 10 11 12, until a rank is missing.\n",
    "  A card that captures nothing stays on the table.\n",
    "  The turn clock: a ring around the picture of the player to play shrinks, turns yellow, "
    "then red. When your ring runs out, the first card of your hand is played for you.\n",
    "  A match is one pass through the pack: when the last cards are dealt and played, the last "
    "player to capture takes what is left on the table.\n",
    "  The highest score wins the match. If you share the top score, you win, unless you share "
    "it with the player who plays just before you: then it is a draw.\n",
};

// The accented letters are multi-byte characters if the strings are stored as UTF-8, so a piece's
// size() counts bytes, not letters. When a score changes, related lines change too: a contested
// announcement pays the sum of both sides' base values, 1 + 1 = 2 for two rondas, 5 + 5 = 10 for
// two tringas and 5 + 1 = 6 for a tringa over a ronda. The equal-hand lines repeat the base values
// 1 and 5.
const Pieces kFrench = {
    "À propos :\n\n",
    "Ronda est le jeu de cartes qui se joue avec le jeu marocain de 40 cartes : prenez les "
    "cartes de la table avec les cartes de même valeur de votre main.\n",
    "Les 40 cartes forment 4 couleurs, numérotées chacune de 1 à 7 et de 10 à 12.\n",
    "10 Coupes (Tbaye9)\n",
    "10 Épées (Syouf)\n",
    "10 Deniers (D'hab)\n",
    "10 Bâtons (Zrawétes)\n",
    "* Les cartes sont mélangées automatiquement.\n",
    "* Chaque joueur reçoit 3 cartes.\n",
    "* Plusieurs tapis (Zarbya) sont proposés.\n",
    "\nRègles du jeu :\n",
    " Règles-1 :\n",
    "  Ronda\t\t: une paire, deux cartes de même valeur dans une main, 1 pt.\n",
    "  Tringa\t\t: un brelan, trois cartes de même valeur dans une main, 5 pt.\n",
    "  Missa\t\t: prendre toutes les cartes de la table, 1 pt.\n",
    "  Darba\t\t: prendre la carte que l'adversaire vient de jouer, 1 pt.\n",
    "  Taawida\t: après une darba, prendre avec la deuxième ou la troisième carte de même valeur, "
    "5 pt ou 10 pt.\n",
    "  Dernière main\t: le dernier joueur qui a pris emporte les cartes restées sur la table.\n",
    " Règles-2 :\n",
    "  Une ronda que personne d'autre n'a rapporte 1 pt.\n",
    "  Une tringa que personne d'autre n'a rapporte 5 pt.\n",
    "  Quand plusieurs joueurs annoncent, la meilleure combinaison prend les points.\n",
    "  Toute tringa bat toute ronda.\n",
    "  Entre deux rondas, la paire la plus haute prend 2 pt.\n",
    "  Entre deux tringas, la plus haute prend 10 pt.\n",
    "  Une tringa contre une ronda prend 6 pt.\n",
    "  Des rondas égales rapportent 1 pt chacune.\n",
    "  Des tringas égales rapportent 5 pt chacune.\n",
    "  La dernière carte du donneur est un 12 : le donneur marque 5 points (9a3a Rey).\n",
    "  La dernière carte du donneur est un 1 : l'adversaire marque 5 points (9a3a AS).\n",
    "  La dernière carte du donneur ne prend rien : l'adversaire marque 5 points.\n",
    "\nDéroulement d'une partie :\n",
    "  Chaque carte prise vaut 1 point, la carte jouée comprise.\n",
    "  La suite : une carte qui prend emporte aussi les valeurs suivantes posées sur la table, "
    "dans l'ordre 1 2 3 4 5 6 7 10 11 12, jusqu'à la première valeur absente.\n",
    "  Une carte qui ne prend rien reste sur la table.\n",
    "  Le temps de jeu : un anneau autour de la photo du joueur qui doit jouer diminue, devient "
    "jaune puis rouge. Quand votre anneau est vide, la première carte de votre main est jouée "
    "pour vous.\n",
    "  Une partie est un passage du paquet : quand les dernières cartes sont distribuées et "
    "jouées, le dernier joueur qui a pris emporte ce qui reste sur la table.\n",
    "  Le meilleur score gagne la partie. À égalité en tête, vous gagnez, sauf si vous êtes à "
    "égalité avec le joueur qui joue juste avant vous : c'est alors un match nul.\n",
};

// Scores of one and two points are written as words here, while 5, 6 and 10 are digits, so
// searching for a digit misses some of the lines to edit when a score changes. The definitions
// under the first rules heading put the colon straight after the term, without the tabs that the
// other two tables use to line up their columns. The pieces hold the text in reading order; laying
// it out from right to left is left to whatever draws it.
const Pieces kArabic = {
    "حول اللعبة:\n\n",
    "روندا لعبة ورق تُلعب بالكارطة المغربية ذات الأربعين ورقة: خذ أوراق الطاولة بأوراق "
    "يدك التي تساويها.\n",
    "في الكارطة 40 ورقة من 4 أنواع، يحمل كل نوع الأرقام من 1 إلى 7 ومن 10 إلى 12.\n",
    "10 كؤوس (الطبايق)\n",
    "10 سيوف (السيوف)\n",
    "10 ذهب (الذهب)\n",
    "10 عصي (الزرواطات)\n",
    "* تُخلط الأوراق تلقائيًا.\n",
    "* يتلقى كل لاعب 3 أوراق.\n",
    "* تتوفر عدة زرابي للطاولة.\n",
    "\nقواعد اللعبة:\n",
    " القواعد 1:\n",
    "  روندا: زوج، ورقتان من الرقم نفسه في يد واحدة، نقطة واحدة.\n",
    "  ترينكة: ثلاث أوراق من الرقم نفسه في يد واحدة، 5 نقاط.\n",
    "  ميسة: أخذ كل أوراق الطاولة، نقطة واحدة.\n",
    "  ضربة: أخذ الورقة التي لعبها الخصم للتو، نقطة واحدة.\n",
    "  تعويضة: بعد الضربة، الأخذ بالورقة الثانية أو الثالثة من الرقم نفسه، 5 أو 10 نقاط.\n",
    "  اليد الأخيرة: آخر من أخذ يأخذ الأوراق الباقية على الطاولة.\n",
    " القواعد 2:\n",
    "  روندا لا يملكها أحد غيرك: نقطة واحدة.\n",
    "  ترينكة لا يملكها أحد غيرك: 5 نقاط.\n",
    "  إذا أعلن عدة لاعبين، تأخذ التشكيلة الأقوى النقاط.\n",
    "  كل ترينكة تغلب كل روندا.\n",
    "  بين روندتين، يأخذ الزوج الأعلى نقطتين.\n",
    "  بين ترينكتين، تأخذ الأعلى 10 نقاط.\n",
    "  ترينكة أمام روندا: 6 نقاط.\n",
    "  روندات متساوية: نقطة واحدة لكل لاعب.\n",
    "  ترينكات متساوية: 5 نقاط لكل لاعب.\n",
    "  آخر ورقة للموزّع هي 12: يسجل الموزّع 5 نقاط (قاعة الري).\n",
    "  آخر ورقة للموزّع هي 1: يسجل الخصم 5 نقاط (قاعة الآس).\n",
    "  آخر ورقة للموزّع لا تأخذ شيئًا: يسجل الخصم 5 نقاط.\n",
    "\nسير المباراة:\n",
    "  كل ورقة تأخذها تساوي نقطة واحدة، ومنها الورقة التي لعبتها.\n",
    "  التتابع: الورقة التي تأخذ تأخذ معها أيضًا الأرقام التالية الموجودة على الطاولة، بالترتيب "
    "1 2 3 4 5 6 7 10 11 12، حتى أول رقم غائب.\n",
    "  الورقة التي لا تأخذ شيئًا تبقى على الطاولة.\n",
    "  وقت الدور: حلقة حول صورة اللاعب الذي عليه الدور تتقلص، ثم تصفرّ ثم تحمرّ. إذا انتهت "
    "حلقتك، تُلعب عنك أول ورقة في يدك.\n",
    "  المباراة دورة واحدة على الكارطة: بعد توزيع آخر الأوراق ولعبها، يأخذ آخر من أخذ ما بقي "
    "على الطاولة.\n",
    "  أعلى نتيجة تفوز بالمباراة. إذا تساويت في الصدارة فأنت الفائز، إلا إذا تساويت مع اللاعب "
    "الذي يلعب قبلك مباشرة: فهي عندئذ تعادل.\n",
};

// Only the desktop's settings offer a choice of turn time.
std::string_view turnTimeChoice(std::string_view languageCode) {
    // The comparison is exact and case-sensitive: "fr" matches, but "FR" or "fr-FR" falls through
    // to the English. The same tests stand in piecesFor(), and a language added there needs its
    // branch here too, or its text would end with an English sentence. The returned view points at
    // a string literal, so it stays valid after the return.
    if (languageCode == "fr") return "  Aux tables contre l'ordinateur, les réglages proposent 30 s, 60 s ou sans limite.\n";
    if (languageCode == "ar") return "  على طاولات الحاسوب، تتيح الإعدادات 30 ث أو 60 ث أو بلا حد.\n";
    return "  At computer tables the settings can give you 30 s, 60 s or no limit.\n";
}

// Returning an initializer_list copies only a handle to the elements, not the elements. That works
// because the tables are namespace-scope constants which live as long as the program; a braced
// list built inside this function would be gone by the time the caller read it.
Pieces piecesFor(std::string_view languageCode) {
    if (languageCode == "fr") return kFrench;
    if (languageCode == "ar") return kArabic;
    return kEnglish;
}

}  // namespace

// The result owns its characters, so the caller may keep it after the language code it passed in
// has gone. For example, "de" with turnTimeChoices false gives the whole English table and nothing
// more.
std::string rulesText(std::string_view languageCode, bool turnTimeChoices) {
    std::string text;
    for (std::string_view piece : piecesFor(languageCode)) text += piece;
    // The sentence goes last so that it continues the section on how a match goes, with the same
    // two-space indent and closing line break as the entries above it.
    if (turnTimeChoices) text += turnTimeChoice(languageCode);
    return text;
}
