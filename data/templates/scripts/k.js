/*
 * The keyword filter of a group page: the "#tagf" list offers every keyword of the cards, and
 * a keyword label of a card picks its keyword in the list (the page's own changeTagF and
 * tagsFilter do the filtering). A card gives its keywords in data-keywords, separated by commas.
 *
 * The page takes this text into its inline script with its tabs, line breaks and comments
 * removed: every statement ends with a semicolon, and no comment runs to the end of a line.
 */
function tfKeywords(text) {
	var parts = String(text == null ? "" : text).split(",");
	var out = [];
	for (var i = 0; i < parts.length; i++) {
		var k = $.trim(parts[i]);
		if (k != "") {
			out.push(k);
		}
	}
	return out;
}

/* Fills the list with the keywords of the cards, in lower case, each once and sorted. A card's
   keywords are kept as text without the blanks around them, so that a keyword that looks like
   a number is still compared as text and a label's keyword matches its entry in the list. */
function addTF() {
	var select = document.getElementById("tagf");
	if (!select) {
		return;
	}
	var seen = {};
	var keywords = [];
	$(".thumbnails>li>.qx-para").each(function () {
		var own = tfKeywords($(this).attr("data-keywords"));
		$(this).data("keywords", own.join(","));
		for (var i = 0; i < own.length; i++) {
			var k = own[i].toLowerCase();
			if (!seen.hasOwnProperty("=" + k)) {
				seen["=" + k] = true;
				keywords.push(k);
			}
		}
		$(this).find(".label").not(".lbl-alltags").each(function () {
			$(this).text($.trim($(this).text()));
		});
	});
	keywords.sort(function (a, b) {
		return a.localeCompare(b);
	});
	$(select).find("option").each(function () {
		if (this.value != "-") {
			$(this).remove();
		}
	});
	for (var n = 0; n < keywords.length; n++) {
		var option = document.createElement("option");
		option.value = keywords[n];
		option.appendChild(document.createTextNode(keywords[n]));
		select.appendChild(option);
	}
	if ($(select).val() == "-" || !$(select).val()) {
		$(select).val("-");
		$(".lbl-alltags").hide();
	}
}
