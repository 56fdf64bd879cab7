/* Live style edits of the design page: the theme editor sets and removes single properties of
   a selector's rule while the user works, before the theme's style sheets are written again.
   The rules live in one style element of their own after the theme's sheets, so that they win
   over the theme at equal specificity; one rule per selector. Values are applied through the
   style sheet's object model, never pasted into style text: a value cannot add rules. */
var ZanvoThemeEdit = (function () {
    "use strict";
    var ID = "zanvo-themeedit";
    // [{selector, props: [{name, value, priority}]}], in the order first set.
    var rules = [];

    function ruleOf(selector, create) {
        for (var i = 0; i < rules.length; i++)
            if (rules[i].selector === selector)
                return rules[i];
        if (!create)
            return null;
        var rule = { selector: selector, props: [] };
        rules.push(rule);
        return rule;
    }

    // The managed element, after the last style sheet of the head (moved to the end of the head
    // when a sheet was added behind it since).
    function styleElement() {
        var d = document;
        var head = d.head || d.getElementsByTagName("head")[0] || d.documentElement;
        var el = d.getElementById(ID);
        var sheets = head.querySelectorAll("link[rel~='stylesheet'], style");
        var last = sheets.length ? sheets[sheets.length - 1] : null;
        if (!el || el.parentNode !== head || (last && last !== el)) {
            if (!el) {
                el = d.createElement("style");
                el.id = ID;
            }
            head.appendChild(el);
        }
        return el;
    }

    // "value !important" sets the value with the important priority.
    function split(value) {
        var v = String(value == null ? "" : value).trim();
        var m = /^(.*?)\s*!\s*important$/i.exec(v);
        return m ? { value: m[1], priority: "important" } : { value: v, priority: "" };
    }

    // Writes every rule into the element's sheet again (a moved element starts with an empty
    // sheet). A selector the browser does not accept has no rule.
    function render() {
        var sheet = styleElement().sheet;
        if (!sheet)
            return;
        while (sheet.cssRules.length)
            sheet.deleteRule(0);
        for (var i = 0; i < rules.length; i++) {
            var at;
            try {
                at = sheet.insertRule(rules[i].selector + "{}", sheet.cssRules.length);
            } catch (e) {
                continue;
            }
            var style = sheet.cssRules[at].style;
            for (var j = 0; j < rules[i].props.length; j++) {
                var p = rules[i].props[j];
                style.setProperty(p.name, p.value, p.priority);
            }
        }
    }

    function set(selector, prop, value) {
        selector = String(selector);
        prop = String(prop).trim();
        if (!prop)
            return;
        var v = split(value);
        if (v.value === "") {
            del(selector, prop);
            return;
        }
        // A value the browser does not accept changes nothing, as in a style sheet.
        var probe = document.createElement("div").style;
        probe.setProperty(prop, v.value, v.priority);
        if (probe.getPropertyValue(prop) === "")
            return;
        var rule = ruleOf(selector, true);
        var found = false;
        for (var i = 0; i < rule.props.length; i++) {
            if (rule.props[i].name === prop) {
                rule.props[i].value = v.value;
                rule.props[i].priority = v.priority;
                found = true;
            }
        }
        if (!found)
            rule.props.push({ name: prop, value: v.value, priority: v.priority });
        render();
    }

    function del(selector, prop) {
        var rule = ruleOf(String(selector), false);
        if (rule) {
            prop = String(prop).trim();
            rule.props = rule.props.filter(function (p) { return p.name !== prop; });
            if (!rule.props.length)
                rules.splice(rules.indexOf(rule), 1);
        }
        render();
    }

    return { set: set, del: del };
})();

function SSSet(selector, prop, value) {
    ZanvoThemeEdit.set(selector, prop, value);
}

function SSDel(selector, prop) {
    ZanvoThemeEdit.del(selector, prop);
}
