#include "level_check.h"

#include "greedy_player.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <sstream>
#include <thread>

namespace kx {
namespace cells_game {

namespace {

constexpr int32_t kSearchGames = 100;
// The greedy player's patience, the same for every level: a level that needs
// more moves is harder. The search may take longer, as a player may.
constexpr int32_t kPatience = 60;

LevelFigures measure(const BuiltLevel& level, int32_t seeds) {
    LevelFigures f;
    f.name = level.name;
    f.seeds = seeds;
    const CellsLevelSetup setup = setup_of(level);
    for (int32_t seed = 1; seed <= seeds; ++seed) {
        if (GreedyPlayer(setup, static_cast<uint32_t>(seed)).play(kPatience)) ++f.greedy_wins;
    }
    f.winnable = f.greedy_wins > 0;
    for (int32_t game = 1; !f.winnable && game <= kSearchGames; ++game) {
        f.search_tries = game;
        f.winnable = GreedyPlayer(setup, static_cast<uint32_t>(seeds + game), 2 + game % 5).play(kPatience * 4);
    }
    return f;
}

int32_t share(const LevelFigures& f) { return f.seeds ? f.greedy_wins * 100 / f.seeds : 0; }

// Words of a level's name and the element each one promises.
const std::vector<std::pair<std::string, std::vector<std::string>>>& name_words() {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
        {"stone", {"stones", "double_stones"}},
        {"boulder", {"double_stones"}},
        {"lock", {"locks"}},
        {"frozen", {"locks"}},
        {"ice", {"locks"}},
        {"coin", {"silver_coins", "gold_coins"}},
        {"silver", {"silver_coins", "temple_silver"}},
        {"gold", {"gold_coins", "temple_gold"}},
        {"temple", {"temple_red", "temple_green", "temple_blue", "temple_yellow", "temple_orange", "temple_magenta",
                    "temple_white", "temple_black", "temple_black_white", "temple_chameleon", "temple_all_cells",
                    "temple_stone", "temple_double_stone", "temple_silver", "temple_gold"}},
        {"shrine", {"temple_red", "temple_green", "temple_blue", "temple_yellow", "temple_orange", "temple_magenta",
                    "temple_white", "temple_black", "temple_black_white", "temple_chameleon", "temple_all_cells",
                    "temple_stone", "temple_double_stone", "temple_silver", "temple_gold"}},
        {"gate", {"gates"}},
        {"nervous", {"nervous"}},
        {"restless", {"nervous"}},
        {"hole", {"holes"}},
        {"gap", {"holes"}},
        {"field", {"fields"}},
        {"hidden", {"hidden_pickups"}},
        {"white", {"white", "temple_white", "temple_black_white"}},
        {"black", {"black", "temple_black", "temple_black_white"}},
        {"chameleon", {"temple_chameleon"}},
        {"chain", {"chains"}},
    };
    return table;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::vector<LevelFigures> measure_campaign(const Campaign& campaign, int32_t seeds, int32_t threads) {
    std::vector<LevelFigures> figures(campaign.levels.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < campaign.levels.size(); i = next++) figures[i] = measure(campaign.levels[i], seeds);
    };
    std::vector<std::thread> pool;
    for (int32_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return figures;
}

std::vector<std::string> curve_faults(const Campaign& campaign, const std::vector<LevelFigures>& figures) {
    std::vector<std::string> faults;
    std::map<int32_t, int32_t> hardest; // chapter -> lowest share
    for (size_t i = 0; i < figures.size() && i < campaign.levels.size(); ++i) {
        const BuiltLevel& l = campaign.levels[i];
        const int32_t s = share(figures[i]);
        if (!figures[i].winnable) faults.push_back(l.name + ": not won by any game of the search");
        auto it = hardest.find(l.chapter);
        hardest[l.chapter] = it == hardest.end() ? s : std::min(it->second, s);
        if (i == 0) continue;
        const BuiltLevel& before = campaign.levels[i - 1];
        const int32_t s0 = share(figures[i - 1]);
        if (before.chapter == l.chapter) {
            if (s > s0 + 10 && l.introduces.empty()) {
                faults.push_back(l.name + ": " + std::to_string(s) + "% after " + std::to_string(s0) + "%");
            }
        } else if (s < s0) {
            faults.push_back(l.name + ": opens its chapter at " + std::to_string(s) + "%, below the last level's " +
                             std::to_string(s0) + "%");
        }
    }
    for (const auto& h : hardest) {
        const auto before = hardest.find(h.first - 1);
        if (before != hardest.end() && h.second > before->second) {
            faults.push_back("chapter " + std::to_string(h.first) + ": hardest level at " + std::to_string(h.second) +
                             "%, easier than chapter " + std::to_string(before->first) + "'s " +
                             std::to_string(before->second) + "%");
        }
    }
    return faults;
}

std::vector<std::string> content_faults(const Campaign& campaign) {
    std::vector<std::string> faults;
    std::set<std::string> seen;
    for (const BuiltLevel& l : campaign.levels) {
        const std::set<std::string> holds = elements_of(l);
        const std::string title = lower(l.title);
        for (const auto& word : name_words()) {
            if (title.find(word.first) == std::string::npos) continue;
            const bool held = std::any_of(word.second.begin(), word.second.end(),
                                          [&](const std::string& e) { return holds.count(e) > 0; });
            if (!held) faults.push_back(l.name + ": \"" + l.title + "\" names " + word.first + " the board lacks");
        }
        for (const std::string& e : l.introduces) {
            if (!holds.count(e)) faults.push_back(l.name + ": brings " + e + " but does not hold it");
            if (seen.count(e)) faults.push_back(l.name + ": brings " + e + ", held before");
        }
        // An element held before any level brought it arrives unexplained.
        for (const std::string& e : holds) {
            if (e.compare(0, 8, "colours_") == 0 || e == "pickups") continue;
            if (!seen.count(e) && std::find(l.introduces.begin(), l.introduces.end(), e) == l.introduces.end()) {
                faults.push_back(l.name + ": holds " + e + " before a level brought it");
            }
        }
        seen.insert(holds.begin(), holds.end());
    }
    return faults;
}

std::string figures_table(const std::vector<LevelFigures>& figures) {
    std::ostringstream out;
    out << "level  greedy wins  share  search\n";
    for (const LevelFigures& f : figures) {
        out << f.name << std::string(f.name.size() < 7 ? 7 - f.name.size() : 1, ' ') << f.greedy_wins << "/"
            << f.seeds << "      " << share(f) << "%    "
            << (f.winnable ? (f.search_tries ? "won after " + std::to_string(f.search_tries) : "-") : "NOT WON") << "\n";
    }
    return out.str();
}

} // namespace cells_game
} // namespace kx
