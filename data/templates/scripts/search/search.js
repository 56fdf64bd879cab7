/*
 * The search of the results page. The index data stands in front of this script in the same
 * file: the STR_* messages, the settings and the four parallel arrays namesArray (the words of
 * an entry), urlsArray, titlesArray and descArray ("&" for an entry without a text of its own).
 * The visitor's query comes in the "req" parameter of the page address. Every text of the
 * index and of the query is put into the page as text, never as markup.
 *
 * The file is read by the program without a character set: it stays ASCII, and the accented
 * letters below are written as escapes. Every statement ends with a semicolon and no comment
 * runs to the end of a line, so that the script survives the removal of its line breaks.
 */
var SE_FAST_LIMIT = 10;
var seNamesWords = null;

/* The words of a text as the index keeps them: site-field placeholders and punctuation gone,
   lower case without accents, each word longer than minLen once, in order. */
function seWords(text, minLen) {
	var s = String(text == null ? "" : text);
	var open = s.indexOf("%");
	var close = open < 0 ? -1 : s.indexOf("%", open + 1);
	while (close >= 0) {
		s = s.substring(0, open) + s.substring(close + 1);
		open = s.indexOf("%");
		close = open < 0 ? -1 : s.indexOf("%", open + 1);
	}
	s = s.replace(/\r\n-/g, "").replace(/--/g, " ");
	s = s.replace(/[\*\\\[\]\{\}:\/_\+!\?\.\"\|;,%#&\)\(\r\n]/g, " ");
	s = seFold(s.toLowerCase());
	var parts = s.split(" ");
	var words = [];
	var seen = {};
	for (var i = 0; i < parts.length; i++) {
		var w = parts[i];
		if (w.length > minLen && !seen.hasOwnProperty("=" + w)) {
			seen["=" + w] = true;
			words.push(w);
		}
	}
	return words;
}

/* Accented letters as the index writes them: "e" for the e with an acute accent, and so on. */
function seFold(s) {
	return s.replace(/[\u00e1\u00e0\u00e2\u00e3\u00e4\u00e5]/g, "a").replace(/\u00e7/g, "c")
		.replace(/[\u00e9\u00e8\u00ea\u00eb]/g, "e").replace(/[\u00ef\u00ed\u00ec\u00ee]/g, "i")
		.replace(/[\u00f3\u00f2\u00f4\u00f5\u00f6]/g, "o")
		.replace(/[\u00fa\u00f9\u00fb\u00fc]/g, "u")
		.replace(/[\u00ff\u00fd]/g, "y").replace(/\u00f1/g, "n").replace(/\u0161/g, "s")
		.replace(/\u017e/g, "z").replace(/\u00e6/g, "ae");
}

function seMinWordLen() {
	var n = parseInt(typeof MIN_WORD_LEN == "undefined" ? 2 : MIN_WORD_LEN, 10);
	return isNaN(n) || n < 0 ? 2 : n;
}

/* The query of the page address. A form of an older page may send its text in Latin-1, which
   is no valid UTF-8: it is then read byte by byte. */
function seQuery() {
	var params = window.location.search.replace(/^\?/, "").split("&");
	for (var i = 0; i < params.length; i++) {
		var eq = params[i].indexOf("=");
		if (eq < 0 || params[i].substring(0, eq) != "req") {
			continue;
		}
		var raw = params[i].substring(eq + 1).replace(/\+/g, " ");
		try {
			return decodeURIComponent(raw);
		} catch (e) {
			return unescape(raw);
		}
	}
	return "";
}

/* How well the words of one entry answer the query words: 2 for each query word found as a
   word, 1 for one that only begins a word; the matching words of the entry in terms. */
function seScore(entryWords, queryWords, terms) {
	var score = 0;
	var found = 0;
	for (var q = 0; q < queryWords.length; q++) {
		var best = 0;
		var term = "";
		for (var w = 0; w < entryWords.length && best < 2; w++) {
			if (entryWords[w] == queryWords[q]) {
				best = 2;
				term = entryWords[w];
			} else if (best == 0 && entryWords[w].indexOf(queryWords[q]) == 0) {
				best = 1;
				term = entryWords[w];
			}
		}
		if (best > 0) {
			found++;
			score += best;
			terms.push(term);
		}
	}
	if (typeof ALLWORDSONLY != "undefined" && ALLWORDSONLY == 1 && found < queryWords.length) {
		return 0;
	}
	return score;
}

/* The entries that answer the query words, best first; entries of equal score keep the order
   of the index. With the fast search the scan ends at the first few entries found. */
function seFind(queryWords) {
	var minLen = seMinWordLen();
	var names = typeof namesArray == "undefined" ? [] : namesArray;
	if (seNamesWords === null) {
		seNamesWords = [];
		for (var n = 0; n < names.length; n++) {
			seNamesWords.push(seWords(names[n], minLen));
		}
	}
	var found = [];
	if (queryWords.length == 0) {
		return found;
	}
	var fast = typeof FAST_SEARCH != "undefined" && FAST_SEARCH == 1;
	for (var i = 0; i < names.length; i++) {
		var terms = [];
		var score = seScore(seNamesWords[i], queryWords, terms);
		if (score > 0) {
			found.push({ index: i, score: score, terms: terms });
			if (fast && found.length >= SE_FAST_LIMIT) {
				break;
			}
		}
	}
	found.sort(function (a, b) {
		return b.score - a.score || a.index - b.index;
	});
	return found;
}

function seElement(tag, className, text) {
	var el = document.createElement(tag);
	if (className) {
		el.className = className;
	}
	if (text != null && text !== "") {
		el.appendChild(document.createTextNode(String(text)));
	}
	return el;
}

function seMessage(name) {
	var v = window[name];
	return v == null ? "" : String(v);
}

/* Tells the page's trackers, when it has them, what was searched. */
function seTrack(query) {
	if (query == "") {
		return;
	}
	try {
		if (typeof FBPIXEL_EVENT_ACTIVATED != "undefined" && FBPIXEL_EVENT_ACTIVATED === true &&
			typeof fbq == "function") {
			fbq("track", "Search", { search_string: query });
		}
		if (typeof GA_EVENT_ACTIVATED != "undefined" && GA_EVENT_ACTIVATED === true) {
			if (typeof gtag == "function") {
				gtag("event", "search", { search_term: query });
			} else if (typeof ga == "function") {
				ga("send", "event", "Search", "search", query);
			}
		}
	} catch (e) {
	}
}

function seResult(entry, wordCount) {
	var i = entry.index;
	var item = seElement("li", "se-item");
	var link = seElement("a", "se-link");
	link.setAttribute("href", String(typeof urlsArray == "undefined" ? "" : urlsArray[i]));
	var title = String(typeof titlesArray == "undefined" ? "" : titlesArray[i]);
	if (typeof BOLD_LINKS != "undefined" && BOLD_LINKS == 1) {
		link.appendChild(seElement("strong", "", title));
	} else {
		link.appendChild(document.createTextNode(title));
	}
	item.appendChild(link);
	var desc = typeof descArray == "undefined" ? "" : String(descArray[i]);
	if (desc != "&" && desc != "") {
		item.appendChild(seElement("div", "se-desc", desc));
	}
	if (typeof DISPLAY_SRCH_INFO != "undefined" && DISPLAY_SRCH_INFO == 1) {
		var meta = seElement("small", "se-meta");
		var percent = Math.min(100, Math.round(100 * entry.score / (2 * wordCount)));
		meta.appendChild(document.createTextNode(seMessage("STR_SCORE") + ": " + percent + "%"));
		meta.appendChild(document.createTextNode(" - " + seMessage("STR_TERMS") + ": " +
			entry.terms.join(", ")));
		item.appendChild(seElement("br"));
		item.appendChild(meta);
	}
	return item;
}

function seForm(query) {
	var form = seElement("form", "se-form");
	form.setAttribute("method", "get");
	var path = window.location.pathname;
	form.setAttribute("action", path.substring(path.lastIndexOf("/") + 1));
	form.appendChild(seElement("p", "se-new", seMessage("STR_NEW_SEARCH")));
	var input = seElement("input", "search-query");
	input.setAttribute("type", "text");
	input.setAttribute("name", "req");
	input.setAttribute("placeholder", seMessage("STR_NEW_SEARCH"));
	input.value = query;
	form.appendChild(input);
	form.appendChild(document.createTextNode(" "));
	var button = seElement("button", "btn", seMessage("STR_SEARCH_BUTTON"));
	button.setAttribute("type", "submit");
	form.appendChild(button);
	return form;
}

/* The results of the page's query as an element: the query, the entries found with their
   relevance, or the no-result message, and a form for a new search. */
function jseSearch() {
	var query = seQuery();
	var queryWords = seWords(query, seMinWordLen());
	var found = seFind(queryWords);
	var box = seElement("div", "se-results");
	if (typeof DISPLAY_SRCH_INFO != "undefined" && DISPLAY_SRCH_INFO == 1) {
		var info = seElement("p", "se-info", seMessage("STR_SEARCH_QUERY_MSG") + ": ");
		info.appendChild(seElement("b", "se-query", query));
		box.appendChild(info);
	}
	if (found.length == 0) {
		box.appendChild(seElement("p", "se-none", seMessage("STR_NO_RESULT")));
	} else {
		var list = seElement("ol", "se-list");
		for (var i = 0; i < found.length; i++) {
			list.appendChild(seResult(found[i], queryWords.length));
		}
		box.appendChild(list);
	}
	box.appendChild(seForm(query));
	seTrack(query);
	return box;
}
