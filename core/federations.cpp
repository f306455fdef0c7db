/*
 * Turns a chess federation code into its country name and flag code, and offers the full list for
 * display. Both functions read one constant table that is ordered by code: lookupFederation cleans
 * up the typed text, replaces two known aliases and runs a binary search, while allFederations
 * builds a second list ordered by country name. Rows become FederationInfo values only when they
 * are handed out. The table's order is a condition of the search, so a new row must go to its
 * sorted place.
 */
#include "core/federations.h"

#include <algorithm>
#include <iterator>

namespace bv::core {
namespace {

// Holds plain pointers to UTF-16 literals, so the whole table can be a compile-time constant and
// needs no QString objects until a row is asked for.
struct Row
{
    // Three capital letters, and the sort key of the table. Text is converted to capitals before
    // the search, so a code in small letters could not be found.
    const char16_t* code;
    const char16_t* countryName;
    // Not always two letters: England has gb-eng and FIDE has fide, so code that uses it must not
    // assume a fixed length.
    const char16_t* flagCode;
};

// Sorted by code for the binary search. Flag codes are ISO 3166-1 alpha-2 in lower case, except the
// home nations of the United Kingdom (ISO 3166-2 subdivision flags), Kosovo (xk, user-assigned) and
// FIDE itself.
constexpr Row Table[] = {
    {u"AFG", u"Afghanistan", u"af"},
    {u"ALB", u"Albania", u"al"},
    {u"ALG", u"Algeria", u"dz"},
    {u"AND", u"Andorra", u"ad"},
    {u"ANG", u"Angola", u"ao"},
    {u"ANT", u"Antigua and Barbuda", u"ag"},
    {u"ARG", u"Argentina", u"ar"},
    {u"ARM", u"Armenia", u"am"},
    {u"ARU", u"Aruba", u"aw"},
    {u"AUS", u"Australia", u"au"},
    {u"AUT", u"Austria", u"at"},
    {u"AZE", u"Azerbaijan", u"az"},
    {u"BAH", u"Bahamas", u"bs"},
    {u"BAN", u"Bangladesh", u"bd"},
    {u"BAR", u"Barbados", u"bb"},
    {u"BDI", u"Burundi", u"bi"},
    {u"BEL", u"Belgium", u"be"},
    {u"BER", u"Bermuda", u"bm"},
    {u"BHU", u"Bhutan", u"bt"},
    {u"BIH", u"Bosnia and Herzegovina", u"ba"},
    {u"BIZ", u"Belize", u"bz"},
    {u"BLR", u"Belarus", u"by"},
    {u"BOL", u"Bolivia", u"bo"},
    {u"BOT", u"Botswana", u"bw"},
    {u"BRA", u"Brazil", u"br"},
    {u"BRN", u"Bahrain", u"bh"},
    {u"BRU", u"Brunei Darussalam", u"bn"},
    {u"BUL", u"Bulgaria", u"bg"},
    {u"BUR", u"Burkina Faso", u"bf"},
    {u"CAF", u"Central African Republic", u"cf"},
    {u"CAM", u"Cambodia", u"kh"},
    {u"CAN", u"Canada", u"ca"},
    {u"CAY", u"Cayman Islands", u"ky"},
    {u"CHA", u"Chad", u"td"},
    {u"CHI", u"Chile", u"cl"},
    {u"CHN", u"China", u"cn"},
    {u"CIV", u"Cote d’Ivoire", u"ci"},
    {u"CMR", u"Cameroon", u"cm"},
    {u"COD", u"Democratic Republic of the Congo", u"cd"},
    {u"COL", u"Colombia", u"co"},
    {u"COM", u"Comoros", u"km"},
    {u"CPV", u"Cape Verde", u"cv"},
    {u"CRC", u"Costa Rica", u"cr"},
    {u"CRO", u"Croatia", u"hr"},
    {u"CUB", u"Cuba", u"cu"},
    {u"CUR", u"Curacao", u"cw"},
    {u"CYP", u"Cyprus", u"cy"},
    {u"CZE", u"Czech Republic", u"cz"},
    {u"DEN", u"Denmark", u"dk"},
    {u"DJI", u"Djibouti", u"dj"},
    {u"DMA", u"Dominica", u"dm"},
    {u"DOM", u"Dominican Republic", u"do"},
    {u"ECU", u"Ecuador", u"ec"},
    {u"EGY", u"Egypt", u"eg"},
    {u"ENG", u"England", u"gb-eng"},
    {u"ERI", u"Eritrea", u"er"},
    {u"ESA", u"El Salvador", u"sv"},
    {u"ESP", u"Spain", u"es"},
    {u"EST", u"Estonia", u"ee"},
    {u"ETH", u"Ethiopia", u"et"},
    {u"FAI", u"Faroe Islands", u"fo"},
    {u"FID", u"FIDE", u"fide"},
    {u"FIJ", u"Fiji", u"fj"},
    {u"FIN", u"Finland", u"fi"},
    {u"FRA", u"France", u"fr"},
    {u"GAB", u"Gabon", u"ga"},
    {u"GAM", u"Gambia", u"gm"},
    {u"GCI", u"Guernsey", u"gg"},
    {u"GEO", u"Georgia", u"ge"},
    {u"GEQ", u"Equatorial Guinea", u"gq"},
    {u"GER", u"Germany", u"de"},
    {u"GHA", u"Ghana", u"gh"},
    {u"GRE", u"Greece", u"gr"},
    {u"GRL", u"Greenland", u"gl"},
    {u"GRN", u"Grenada", u"gd"},
    {u"GUA", u"Guatemala", u"gt"},
    {u"GUI", u"Guinea", u"gn"},
    {u"GUM", u"Guam", u"gu"},
    {u"GUY", u"Guyana", u"gy"},
    {u"HAI", u"Haiti", u"ht"},
    {u"HKG", u"Hong Kong, China", u"hk"},
    {u"HON", u"Honduras", u"hn"},
    {u"HUN", u"Hungary", u"hu"},
    {u"INA", u"Indonesia", u"id"},
    {u"IND", u"India", u"in"},
    {u"IOM", u"Isle of Man", u"im"},
    {u"IRI", u"Iran", u"ir"},
    {u"IRL", u"Ireland", u"ie"},
    {u"IRQ", u"Iraq", u"iq"},
    {u"ISL", u"Iceland", u"is"},
    {u"ISR", u"Israel", u"il"},
    {u"ISV", u"US Virgin Islands", u"vi"},
    {u"ITA", u"Italy", u"it"},
    {u"IVB", u"British Virgin Islands", u"vg"},
    {u"JAM", u"Jamaica", u"jm"},
    {u"JCI", u"Jersey", u"je"},
    {u"JOR", u"Jordan", u"jo"},
    {u"JPN", u"Japan", u"jp"},
    {u"KAZ", u"Kazakhstan", u"kz"},
    {u"KEN", u"Kenya", u"ke"},
    {u"KGZ", u"Kyrgyzstan", u"kg"},
    {u"KIR", u"Kiribati", u"ki"},
    {u"KOR", u"South Korea", u"kr"},
    {u"KOS", u"Kosovo", u"xk"},
    {u"KSA", u"Saudi Arabia", u"sa"},
    {u"KUW", u"Kuwait", u"kw"},
    {u"LAO", u"Laos", u"la"},
    {u"LAT", u"Latvia", u"lv"},
    {u"LBA", u"Libya", u"ly"},
    {u"LBN", u"Lebanon", u"lb"},
    {u"LBR", u"Liberia", u"lr"},
    {u"LCA", u"Saint Lucia", u"lc"},
    {u"LES", u"Lesotho", u"ls"},
    {u"LIE", u"Liechtenstein", u"li"},
    {u"LTU", u"Lithuania", u"lt"},
    {u"LUX", u"Luxembourg", u"lu"},
    {u"MAC", u"Macau, China", u"mo"},
    {u"MAD", u"Madagascar", u"mg"},
    {u"MAR", u"Morocco", u"ma"},
    {u"MAS", u"Malaysia", u"my"},
    {u"MAW", u"Malawi", u"mw"},
    {u"MDA", u"Moldova", u"md"},
    {u"MDV", u"Maldives", u"mv"},
    {u"MEX", u"Mexico", u"mx"},
    {u"MGL", u"Mongolia", u"mn"},
    {u"MHL", u"Marshall Islands", u"mh"},
    {u"MKD", u"North Macedonia", u"mk"},
    {u"MLI", u"Mali", u"ml"},
    {u"MLT", u"Malta", u"mt"},
    {u"MNC", u"Monaco", u"mc"},
    {u"MNE", u"Montenegro", u"me"},
    {u"MOZ", u"Mozambique", u"mz"},
    {u"MRI", u"Mauritius", u"mu"},
    {u"MTN", u"Mauritania", u"mr"},
    {u"MYA", u"Myanmar", u"mm"},
    {u"NAM", u"Namibia", u"na"},
    {u"NCA", u"Nicaragua", u"ni"},
    {u"NCL", u"New Caledonia", u"nc"},
    {u"NED", u"Netherlands", u"nl"},
    {u"NEP", u"Nepal", u"np"},
    {u"NGR", u"Nigeria", u"ng"},
    {u"NIG", u"Niger", u"ne"},
    {u"NOR", u"Norway", u"no"},
    {u"NRU", u"Nauru", u"nr"},
    {u"NZL", u"New Zealand", u"nz"},
    {u"OMA", u"Oman", u"om"},
    {u"PAK", u"Pakistan", u"pk"},
    {u"PAN", u"Panama", u"pa"},
    {u"PAR", u"Paraguay", u"py"},
    {u"PER", u"Peru", u"pe"},
    {u"PHI", u"Philippines", u"ph"},
    {u"PLE", u"Palestine", u"ps"},
    {u"PLW", u"Palau", u"pw"},
    {u"PNG", u"Papua New Guinea", u"pg"},
    {u"POL", u"Poland", u"pl"},
    {u"POR", u"Portugal", u"pt"},
    {u"PUR", u"Puerto Rico", u"pr"},
    {u"QAT", u"Qatar", u"qa"},
    {u"ROU", u"Romania", u"ro"},
    {u"RSA", u"South Africa", u"za"},
    {u"RUS", u"Russia", u"ru"},
    {u"RWA", u"Rwanda", u"rw"},
    {u"SCO", u"Scotland", u"gb-sct"},
    {u"SEN", u"Senegal", u"sn"},
    {u"SEY", u"Seychelles", u"sc"},
    {u"SGP", u"Singapore", u"sg"},
    {u"SKN", u"Saint Kitts and Nevis", u"kn"},
    {u"SLE", u"Sierra Leone", u"sl"},
    {u"SLO", u"Slovenia", u"si"},
    {u"SMR", u"San Marino", u"sm"},
    {u"SOL", u"Solomon Islands", u"sb"},
    {u"SOM", u"Somalia", u"so"},
    {u"SRB", u"Serbia", u"rs"},
    {u"SRI", u"Sri Lanka", u"lk"},
    {u"SSD", u"South Sudan", u"ss"},
    {u"STP", u"Sao Tome and Principe", u"st"},
    {u"SUD", u"Sudan", u"sd"},
    {u"SUI", u"Switzerland", u"ch"},
    {u"SUR", u"Suriname", u"sr"},
    {u"SVK", u"Slovakia", u"sk"},
    {u"SWE", u"Sweden", u"se"},
    {u"SWZ", u"Eswatini", u"sz"},
    {u"SYR", u"Syria", u"sy"},
    {u"TAN", u"Tanzania", u"tz"},
    {u"TGA", u"Tonga", u"to"},
    {u"THA", u"Thailand", u"th"},
    {u"TJK", u"Tajikistan", u"tj"},
    {u"TKM", u"Turkmenistan", u"tm"},
    {u"TLS", u"Timor-Leste", u"tl"},
    {u"TOG", u"Togo", u"tg"},
    {u"TPE", u"Chinese Taipei", u"tw"},
    {u"TTO", u"Trinidad and Tobago", u"tt"},
    {u"TUN", u"Tunisia", u"tn"},
    {u"TUR", u"Turkiye", u"tr"},
    {u"UAE", u"United Arab Emirates", u"ae"},
    {u"UGA", u"Uganda", u"ug"},
    {u"UKR", u"Ukraine", u"ua"},
    {u"URU", u"Uruguay", u"uy"},
    {u"USA", u"United States of America", u"us"},
    {u"UZB", u"Uzbekistan", u"uz"},
    {u"VAN", u"Vanuatu", u"vu"},
    {u"VEN", u"Venezuela", u"ve"},
    {u"VIE", u"Vietnam", u"vn"},
    {u"VIN", u"Saint Vincent and the Grenadines", u"vc"},
    {u"WLS", u"Wales", u"gb-wls"},
    {u"YEM", u"Yemen", u"ye"},
    {u"ZAM", u"Zambia", u"zm"},
    {u"ZIM", u"Zimbabwe", u"zw"},
};

// The one place where a row becomes a FederationInfo. The literals end in a zero, which is how
// fromUtf16 finds their length, and the resulting strings own their text. UTF-16 also keeps
// characters outside ASCII, such as the curly apostrophe in the name for CIV.
FederationInfo infoOf(const Row& row)
{
    return FederationInfo{
        QString::fromUtf16(row.code), QString::fromUtf16(row.countryName), QString::fromUtf16(row.flagCode)};
}

} // namespace

// Finds a federation by its code, ignoring case and surrounding spaces, so " hun " gives Hungary.
// Country names are not searched: "Hungary" gives nullopt, as do an empty text and an unknown
// code.
std::optional<FederationInfo> lookupFederation(const QString& text)
{
    QString code = text.trimmed().toUpper();
    // The aliases are compared after trimming and conversion to capitals, so "fide" and "rom" work
    // as well. They must be replaced before the search, because the table has rows for FID and ROU
    // but none for FIDE or ROM.
    if (code == u"FIDE") {
        code = QStringLiteral("FID");
    } else if (code == u"ROM") {
        code = QStringLiteral("ROU");
    }
    // Finds the first row whose code is not below the key. The comparison must follow the same
    // order as the table; a row out of place could make existing codes impossible to find, with no
    // error to show it.
    const auto it = std::lower_bound(std::begin(Table), std::end(Table), code, [](const Row& row, const QString& key) {
        return QStringView(row.code) < key;
    });
    // lower_bound gives a position even when there is no match, so the code is compared again.
    // "XYZ" lands on YEM and is refused here, and an empty text lands on AFG. "ZZZ" lies beyond
    // the last row, which is why the end is tested before the row is read.
    if (it == std::end(Table) || QStringView(it->code) != code) {
        return std::nullopt;
    }
    return infoOf(*it);
}

// Returns all federations ordered by country name, which differs from the table: BIH comes before
// BIZ by code, but Belize comes before Bosnia and Herzegovina by name. The table itself must keep
// its order for lookupFederation, so the sorting is done on a separate list.
const QList<FederationInfo>& allFederations()
{
    // Built and sorted on the first call only. The language guarantees that this happens once even
    // if several threads call at the same time, and later calls return the finished list.
    static const QList<FederationInfo> federations = [] {
        QList<FederationInfo> list;
        // std::size is unsigned while Qt counts in the signed qsizetype, hence the cast. Reserving
        // the full length avoids moving the list while it grows.
        list.reserve(static_cast<qsizetype>(std::size(Table)));
        for (const Row& row : Table) {
            list.append(infoOf(row));
        }
        // Plain code-unit order, so "FIDE" comes before "Faroe Islands".
        std::stable_sort(list.begin(), list.end(), [](const FederationInfo& a, const FederationInfo& b) {
            // Capitals sort before small letters here, so "US Virgin Islands" also comes before
            // "Uganda". The order does not depend on the user's language.
            return a.countryName < b.countryName;
        });
        return list;
    }();
    // The reference stays valid until the program shuts down, because the list is static; callers
    // need a copy only if they want to change or reorder it.
    return federations;
}

} // namespace bv::core
