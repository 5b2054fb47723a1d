// The words of the terminal's console and the time limits of its exchanges.
//
// Every command is one line ended with CR LF; the terminal ends every answer with its
// prompt ">". Parameters travel as lines name=value. The texts here are the
// terminal's own and are never translated.
#pragma once

#include <cstdint>

namespace ConsoleProtocol {

constexpr char kViewCommand[] = "VIEW";
constexpr char kSaveCommand[] = "SAVE";
constexpr char kDefaultCommand[] = "DEFAULT";

constexpr char kPrompt = '>';
// The start-up text asks for a space with this word; one space byte answers it.
constexpr char kSpaceRequest[] = "SPACE";
constexpr char kSpaceAnswer[] = " ";
// In the final detection output, marks an error text the terminal printed.
constexpr char kErrorMark[] = "...";
// The two banners of the module variant.
constexpr char kModuleBanner[] = "Brisvenda uKXM";
constexpr char kModuleBannerV[] = "Brisvenda KXM Module v";

// How long an answer to VIEW, SAVE or DEFAULT may take to end with the prompt.
constexpr std::uint32_t kAnswerTimeoutMs = 10000;
// How long detection waits for the prompt after the space (or a first prompt)
// before it starts waiting for the start-up text afresh.
constexpr std::uint32_t kPromptFallbackMs = 20000;
// Pause between two looks at the line in every waiting loop.
constexpr std::uint32_t kPollIntervalMs = 10;

// Eight asterisks stand for a secret value in the log.
constexpr char kMaskedValue[] = "********";

} // namespace ConsoleProtocol
