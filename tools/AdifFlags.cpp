/*
 * Maps ADIF entity numbers to flag codes through one fixed table and numbers the distinct codes
 * for the flag picture file. FlagCodeForAdif scans the table for the entity's code. FlagCodes
 * builds a sorted, de-duplicated list of every code once, and a flag number is a code's 1-based
 * place in that list. FlagNumberForAdif joins the two, with 0 for an entity with no code. Entities
 * that share a code, such as "es" for 21, 29, 32 and 281, share one flag number, and
 * FlagPictureCount reserves one more picture for the blank.
 */
#include "AdifFlags.h"

#include <QHash>

#include <algorithm>

namespace {

// One table row: an ADIF entity number and its flag code, a string literal that lives for the
// whole program.
struct TAdifFlag {
  int adif;
  const char* code;
};

// Islands and territories show the flag of the state they belong to. Entities with no
// state flag of their own in the picture set (international bodies, disputed reefs,
// Antarctica) have none.
const TAdifFlag kAdifFlags[] = {
    {1, "ca"},   {3, "af"},   {4, "mu"},   {5, "ax"},   {6, "us"},   {7, "al"},   {9, "as"},   {10, "tf"},
    {11, "in"},  {12, "ai"},  {14, "am"},  {15, "ru"},  {16, "nz"},  {17, "ve"},  {18, "az"},  {20, "um"},
    {21, "es"},  {22, "pw"},  {24, "bv"},  {27, "by"},  {29, "es"},  {31, "ki"},  {32, "es"},  {33, "io"},
    {34, "nz"},  {35, "cx"},  {36, "fr"},  {37, "cr"},  {38, "cc"},  {40, "gr"},  {41, "tf"},  {43, "pr"},
    {45, "gr"},  {46, "my"},  {47, "cl"},  {48, "ki"},  {49, "gq"},  {50, "mx"},  {51, "er"},  {52, "ee"},
    {53, "et"},  {54, "ru"},  {56, "br"},  {60, "bs"},  {61, "ru"},  {62, "bb"},  {63, "gf"},  {64, "bm"},
    {65, "vg"},  {66, "bz"},  {69, "ky"},  {70, "cu"},  {71, "ec"},  {72, "do"},  {74, "sv"},  {75, "ge"},
    {76, "gt"},  {77, "gd"},  {78, "ht"},  {79, "gp"},  {80, "hn"},  {82, "jm"},  {84, "mq"},  {86, "ni"},
    {88, "pa"},  {89, "tc"},  {90, "tt"},  {91, "aw"},  {94, "ag"},  {95, "dm"},  {96, "ms"},  {97, "lc"},
    {98, "vc"},  {99, "tf"},  {100, "ar"}, {103, "gu"}, {104, "bo"}, {105, "us"}, {106, "gb"}, {107, "gn"},
    {108, "br"}, {109, "gw"}, {110, "us"}, {111, "hm"}, {112, "cl"}, {114, "gb"}, {116, "co"}, {118, "sj"},
    {120, "ec"}, {122, "gb"}, {123, "um"}, {124, "tf"}, {125, "cl"}, {126, "ru"}, {129, "gy"}, {130, "kz"},
    {131, "tf"}, {132, "py"}, {133, "nz"}, {135, "kg"}, {136, "pe"}, {137, "kr"}, {138, "us"}, {140, "sr"},
    {141, "fk"}, {142, "in"}, {143, "la"}, {144, "uy"}, {145, "lv"}, {146, "lt"}, {147, "au"}, {148, "ve"},
    {149, "pt"}, {150, "au"}, {152, "mo"}, {153, "au"}, {157, "nr"}, {158, "vu"}, {159, "mv"}, {160, "to"},
    {161, "co"}, {162, "nc"}, {163, "pg"}, {165, "mu"}, {166, "mp"}, {167, "fi"}, {168, "mh"}, {169, "yt"},
    {170, "nz"}, {171, "au"}, {172, "pn"}, {173, "fm"}, {174, "um"}, {175, "pf"}, {176, "fj"}, {177, "jp"},
    {179, "md"}, {180, "gr"}, {181, "mz"}, {182, "um"}, {185, "sb"}, {187, "ne"}, {188, "nu"}, {189, "nf"},
    {190, "ws"}, {191, "ck"}, {192, "jp"}, {195, "gq"}, {197, "um"}, {199, "no"}, {201, "za"}, {202, "pr"},
    {203, "ad"}, {204, "mx"}, {205, "sh"}, {206, "at"}, {207, "mu"}, {209, "be"}, {211, "ca"}, {212, "bg"},
    {213, "fr"}, {214, "fr"}, {215, "cy"}, {216, "co"}, {217, "cl"}, {219, "st"}, {221, "dk"}, {222, "fo"},
    {223, "england"}, {224, "fi"}, {225, "it"}, {227, "fr"}, {230, "de"}, {232, "so"}, {233, "gi"},
    {234, "ck"}, {235, "gs"}, {236, "gr"}, {237, "gl"}, {239, "hu"}, {240, "gs"}, {242, "is"}, {245, "ie"},
    {248, "it"}, {249, "kn"}, {250, "sh"}, {251, "li"}, {252, "ca"}, {253, "br"}, {254, "lu"}, {256, "pt"},
    {257, "mt"}, {259, "sj"}, {260, "mc"}, {262, "tj"}, {263, "nl"}, {265, "gb"}, {266, "no"}, {269, "pl"},
    {270, "tk"}, {272, "pt"}, {273, "br"}, {274, "sh"}, {275, "ro"}, {276, "tf"}, {277, "pm"}, {278, "sm"},
    {279, "scotland"}, {280, "tm"}, {281, "es"}, {282, "tv"}, {283, "gb"}, {284, "se"}, {285, "vi"},
    {286, "ug"}, {287, "ch"}, {288, "ua"}, {291, "us"}, {292, "uz"}, {293, "vn"}, {294, "wales"}, {295, "va"},
    {296, "rs"}, {297, "um"}, {298, "wf"}, {299, "my"}, {301, "ki"}, {302, "eh"}, {303, "au"}, {304, "bh"},
    {305, "bd"}, {306, "bt"}, {308, "cr"}, {309, "mm"}, {312, "kh"}, {315, "lk"}, {318, "cn"}, {321, "hk"},
    {324, "in"}, {327, "id"}, {330, "ir"}, {333, "iq"}, {336, "il"}, {339, "jp"}, {342, "jo"}, {344, "kp"},
    {345, "bn"}, {348, "kw"}, {354, "lb"}, {363, "mn"}, {369, "np"}, {370, "om"}, {372, "pk"}, {375, "ph"},
    {376, "qa"}, {378, "sa"}, {379, "sc"}, {381, "sg"}, {382, "dj"}, {384, "sy"}, {386, "tw"}, {387, "th"},
    {390, "tr"}, {391, "ae"}, {400, "dz"}, {401, "ao"}, {402, "bw"}, {404, "bi"}, {406, "cm"}, {408, "cf"},
    {409, "cv"}, {410, "td"}, {411, "km"}, {412, "cg"}, {414, "cd"}, {416, "bj"}, {420, "ga"}, {422, "gm"},
    {424, "gh"}, {428, "ci"}, {430, "ke"}, {432, "ls"}, {434, "lr"}, {436, "ly"}, {438, "mg"}, {440, "mw"},
    {442, "ml"}, {444, "mr"}, {446, "ma"}, {450, "ng"}, {452, "zw"}, {453, "re"}, {454, "rw"}, {456, "sn"},
    {458, "sl"}, {460, "fj"}, {462, "za"}, {464, "na"}, {466, "sd"}, {468, "sz"}, {470, "tz"}, {474, "tn"},
    {478, "eg"}, {480, "bf"}, {482, "zm"}, {483, "tg"}, {489, "fj"}, {490, "ki"}, {492, "ye"}, {497, "hr"},
    {499, "si"}, {501, "ba"}, {502, "mk"}, {503, "cz"}, {504, "sk"}, {505, "tw"}, {507, "sb"}, {508, "pf"},
    {509, "pf"}, {510, "ps"}, {511, "tl"}, {512, "nc"}, {513, "pn"}, {514, "me"}, {515, "as"}, {516, "fr"},
    {517, "an"}, {518, "an"}, {519, "an"}, {520, "an"},
};

}  // namespace

// Linear scan of the table in written order, with the first row carrying the number winning.
// Numbers missing from the table, such as 2 or 8, give an empty string.
QString FlagCodeForAdif(int adif) {
  for (const TAdifFlag& f : kAdifFlags)
    if (f.adif == adif) return QString::fromLatin1(f.code);
  return {};
}

QStringList FlagCodes() {
  // A function-local static, so the list is built on the first call only and then returned by copy
  // on every later call.
  static const QStringList codes = [] {
    QStringList out;
    for (const TAdifFlag& f : kAdifFlags) out.append(QString::fromLatin1(f.code));
    // Plain case-sensitive sort. All codes are lower-case ASCII, so longer names fall among the
    // two-letter ones: "england" sorts after "eh" and before "er".
    out.sort();
    // Removing duplicates keeps the first of each run and does not reorder, so the list stays
    // sorted with each code once.
    out.removeDuplicates();
    return out;
  }();
  return codes;
}

// Example: entity 203 has code "ad", the smallest code, at index 0, so its flag number is 1.
// Entity 2 has no row, so its flag number is 0.
int FlagNumberForAdif(int adif) {
  const QString code = FlagCodeForAdif(adif);
  if (code.isEmpty()) return 0;
  // The code always comes from the table, so indexOf finds it. Adding 1 keeps 0 free to mean no
  // flag.
  return int(FlagCodes().indexOf(code)) + 1;
}

// One picture per distinct code plus the blank one.
int FlagPictureCount() { return int(FlagCodes().size()) + 1; }
