// The rules text each card shows until a card file replaces it, by id.
#include "deck/catalogue.h"

// The position in the list is the card id; the numbers in the comments are only labels.
// Neighbouring literals join into one text, so a lost comma would merge two cards' texts, move
// each later text down one id and leave the last entry null. The space at the end of a split
// literal keeps the words apart. The Card constructor copies the entry into the card's own values,
// so a card file's text replaces that copy and not this table. The catalogue header must stay
// included: its extern declaration gives this const array the external linkage that other files
// need.
const char* const kDefaultRules[84] = {
    /* 0 */ "Receive $2,000,000.",
    /* 1 */ "Receive $10,000,000.",
    /* 2 */ "Receive $5m, plus $10m for each political center under your control.",
    /* 3 */ "Target player pays $5,000,000 to its disillusioned customers.",
    /* 4 */
    "Randomize the traits desired by the target region.  Each media center you control increases "
    "the radius affected.",
    /* 5 */
    "The highest level building in the site belonging to the target player in the target region is "
    "reduced by one level.",
    /* 6 */ "All regions on the same continent as the target region are researched.",
    /* 7 */
    "Target region is researched.  Each media center under your control allows an additional "
    "radius of regions to be researched.",
    /* 8 */ "Your current research project is advanced one year.",
    /* 9 */ "Your current research project is advanced two years.",
    /* 10 */ "Use of child labor cuts salary expenditures in half at a target site that you own.",
    /* 11 */ "Use of toxic dumping cuts maintenance costs in half at a target site that you own.",
    /* 12 */
    "Prompt the media to investigate competitor's illegal doings.  If illegal doings are occurring "
    "at  the target competitor's site, they are halted and opponent's inventory is confiscated by "
    "authorities.",
    /* 13 */
    "One of your off-work employees (without your knowledge, of course) accidentally sets fire to "
    "target opponent's inventory.",
    /* 14 */
    "Engage target company in a dispute over copyright infringments.  Each political center under "
    "your control increases your chance of a favorable verdict.",
    /* 15 */ "Your sites are immune to one vicious attack.",
    /* 16 */
    "Your marketing prowess gives you the keynote speech, temporarily increasing your prestige.  "
    "Each media center under your control increase this bonus.",
    /* 17 */
    "By studying a competitor's technology, you leak its flaws (real or imagined) to the media.  "
    "Target opponent suffers prestige losses.  Each research or media center under your control "
    "increases this loss.",
    /* 18 */
    "Improve morale by 10% at target site that you own.  Each labor center under your control "
    "increases this bonus.",
    /* 19 */
    "Site belonging to target opponent in target region goes on strike for 20 weeks.  Each labor "
    "center under your control increases this time.  This card counters the effects of all "
    "positive morale cards played at target site.",
    /* 20 */
    "Target region boycotts the products of target player for one year.  Each media center under "
    "your control extends this duration.",
    /* 21 */
    "Target region standardizes on your products for six months, giving them a 50% desire bonus.  "
    "Each political center under your control adds to this duration.",
    /* 22 */
    "Target opponent is implicated for covert acts, suffering a 10% loss of desire in all regions. "
    " If that opponent has an open slot, this card goes to them.",
    /* 23 */
    "Whomever controls the the most regions when this card is played, suffers a loss of desire in "
    "all regions that is proportional to the number of regions they own.  If this card targets "
    "you, it is discarded.",
    /* 24 */
    "For six months, the player controlling the most regions when this card is played suffers a "
    "30% loss of desire in all regions.  The player controlling the second largest number of "
    "regions suffers a 15% loss.",
    /* 25 */
    "Use your influence to help bolster the company controlling the fewest regions. When this card "
    "is played that company gains a desire bonus in all regions for six months.  Any resource "
    "centers you control add to this duration.",
    /* 26 */
    "Target region in which you own a site standardizes on your products for six months, giving "
    "them a 50% desire bonus.  Each economic center under your control adds to this duration.",
    /* 27 */
    "This card targets the player controlling the most regions.  10% of their cash reserve is "
    "redistributed to the player controlling the fewest regions.",
    /* 28 */
    "Your great employee treatment, political savvy, and marketing prowess lures a target sales "
    "exec to your side.",
    /* 29 */
    "Tap into target opponent's marketing database.  Gain access to all of their region data.",
    /* 30 */
    "Your ties with the corporate and intellectual communities cement your relationships with "
    "companies in other markets.  For the next year, they will try to send you free region data.  "
    "Each intellectual and labor center under your control increases the duration.",
    /* 31 */
    "Using your influence, you convince the government to destroy the target stack of marketing "
    "campaigns.",
    /* 32 */ "Target company pays $50 million to settle employment discrimination lawsuits.",
    /* 33 */
    "Launch a highly successful media campaign.  Gain $100 million capital as your stock increases "
    "in value.",
    /* 34 */
    "Playing this card consumes ALL of your available resources.  As the value of your stock "
    "rises, you gain $1 million dollars of capital per week for a number of weeks equal to the "
    "number of resources consumed.",
    /* 35 */
    "All sales execs in target region are exposed for politcal graft and embezzlement, and removed "
    "from the game.  Each company is reembursed $20 million in civil court for each of their sales "
    "execs so exposed.",
    /* 36 */ "Gain 10 available resources of each type.",
    /* 37 */ "Evens out your available resources amongst each of the five resource types.",
    /* 38 */ "This card directs you to the richest region that you have not researched.",
    /* 39 */
    "All sites belonging to target opponent go on strike for 5 weeks.  This card counters the "
    "effects of all positive morale cards played at affected sites.",
    /* 40 */
    "All regions on the same continent as target region boycott the products of target player for "
    "one year.",
    /* 41 */
    "By impersonating target player's employees, you 'burn their bridges' destroying a portion of "
    "their available resource supply that is proportional to the current game year.",
    /* 42 */
    "Target player's products are boycotted in target region for the remainder of the game.",
    /* 43 */
    "Utterly destroy the highest level building in the site belonging to the target player in the "
    "target region.",
    /* 44 */
    "If target opponent is currently researching anything, that project requires an additional "
    "year to complete.",
    /* 45 */
    "Steal a number of resources from target player that is equal to the number of resource "
    "centers you currently control.",
    /* 46 */ "Your sites are immune to one vicious attack.",
    /* 47 */ "Gain 10 crime resources.",
    /* 48 */ "Gain 10 political resources.",
    /* 49 */
    "Trade 10 randomly selected resources to get an additional card.  This continues until your "
    "hand is full, or you are out of resources.",
    /* 50 */
    "Target opponent's sales presence in target region is reset to zero (It is as if they never "
    "sold there before and so must rebuild from scratch).",
    /* 51 */
    "Garnering support from all aspects of society, target region standardizes on your products "
    "for one century, making them ten times as desirable.",
    /* 52 */
    "When played, there is a 80% chance you will get a free draw and this card stays in your hand. "
    " Otherwise, this card disappears...along with all of your resources and all of your cards.",
    /* 53 */
    "'Achieve success through balance.'  This card stays in your hand after being played.  Get a "
    "free draw.",
    /* 54 */
    "Engage target opponent in a very public war of words.  Opponent will suffer a 1/3 loss in "
    "their desire rating.  If that opponent has an open slot, this card goes to them.",
    /* 55 */ "Choose one of your sites that is on strike. Target site's strike is eliminated.",
    /* 56 */
    "Suck away the talent from a target opponent! Target Sales Executive will join your company.",
    /* 57 */ "Finds a great region to build a site in!",
    /* 58 */
    "Convince an entire continent that all existing marketing campaigns are evil. All campaigns on "
    "that continent will be eliminated",
    /* 59 */ "All marketing capaigns of a target opponent are eliminated in a target region.",
    /* 60 */ "See how much money a target opponent has",
    /* 61 */ "See how much inventory a target opponent has",
    /* 62 */ "See how much Inventory a target opponent has",
    /* 63 */ "If target opponent's inventory is too high, that inventory is confiscated.",
    /* 64 */ "See how much Inventory a target opponent has",
    /* 65 */ "Pay $20 million for a free card. You keep this card.",
    /* 66 */ "Pay $10 million for a resources.",
    /* 67 */ "Pay $20 million for a free card. You keep this card.",
    /* 68 */ "Use your influence to get the world to ban all current marketing campaigns.",
    /* 69 */ "Use your influence to get the world to ban all current marketing campaigns.",
    /* 70 */ "Use your clout to get all companies off the shelves in a target region.",
    /* 71 */
    "Use your clout to get all companies off the shelves in a target region and the rest of the "
    "continent.",
    /* 72 */ "People no longer care about anything in target region.",
    /* 73 */ "People now care about everything in a particular region",
    /* 74 */
    "Build a Labor Training Center in a Target Region and its Labor value will be maximized",
    /* 75 */
    "Build a Labor Training Center in a Target Region and its Labor value will be maximized",
    /* 76 */
    "Using your amazing clout, you are able to alter the quality of marketers in a target region.",
    /* 77 */
    "Build a Labor Training Center in a Target Region and its Labor value will be maximized",
    /* 78 */
    "Build a Labor Training Center in a Target Region and its Labor value will be maximized",
    /* 79 */
    "Build a Labor Training Center in a Target Region and its Labor value will be maximized",
    /* 80 */
    "Build a Labor Training Center in a Target Region and its Labor value will be maximized",
    /* 81 */
    "Using your amazing clout, you are able to alter the quality of marketers in a target region.",
    /* 82 */
    "Build a Labor Training Center in a Target Region and its Labor value will be maximized",
    /* 83 */
    "Build a Labor Training Center in a Target Region and its Labor value will be maximized",
};
