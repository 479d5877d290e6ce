// message_places.h: shared by the case runner and the round-trip stand-in.
#ifndef VORN_TESTS_MESSAGE_PLACES_H
#define VORN_TESTS_MESSAGE_PLACES_H

#include <string>

// A message's place in the program ("cmd. line:1: ", "prog.awk:3: ", also
// vorn's own under VORN_MSG_SRC) cut out after each "vorn: ": a printed
// program has its text at other places.
inline std::string without_places(const std::string &text)
{
	std::string o;
	size_t pos = 0;
	const std::string tag = "vorn: ";
	while (pos < text.size()) {
		size_t v = text.find(tag, pos);
		if (v == std::string::npos) {
			o.append(text, pos, std::string::npos);
			break;
		}
		v += tag.size();
		o.append(text, pos, v - pos);
		pos = v;
		for (;;) {
			size_t end = text.find(": ", pos);
			size_t nl = text.find('\n', pos);
			if (end == std::string::npos || (nl != std::string::npos && nl < end))
				break;
			std::string place = text.substr(pos, end - pos);
			size_t colon = place.rfind(':');
			bool digits = colon != std::string::npos && colon + 1 < place.size();
			for (size_t k = colon + 1; digits && k < place.size(); k++)
				digits = place[k] >= '0' && place[k] <= '9';
			std::string file = digits ? place.substr(0, colon) : "";
			bool cmd_line = file.size() >= 9 && file.compare(file.size() - 9, 9, "cmd. line") == 0;
			if (!digits || file.empty() || (file.find(' ') != std::string::npos && !cmd_line))
				break;
			pos = end + 2;
		}
	}
	return o;
}

#endif
