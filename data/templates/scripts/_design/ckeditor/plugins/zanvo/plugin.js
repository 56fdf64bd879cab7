// The design page's side of the inline editor's commands. The editor asks the program through
// the page's `appmsg` ("ckeditorcmd:" + command + "=" + argument); the program answers through
// the prompt's value with a JSON list of steps, applied here in order:
//   ["focus"], ["canDestroy", bool], ["insertHtml", html], ["removeIcon"],
//   ["pasteText", text, isHtml].
// While a command waits for the program (and its dialog), CAN_DESTROY_CKE is false, so that the
// editor stays open although the page loses the focus.
(function (window) {
    'use strict';

    var FIELD = /%([A-Za-z0-9_.\-]+)%/g;

    // The page's current icon element (0 when none): the icon command replaces or removes it.
    window.currentElement = 0;

    // Gives the focus back to the open editor.
    window.focusManager = {
        focus: function () {
            var ed = window.activeEditor;
            if (ed && ed.focus)
                ed.focus();
        }
    };

    function escapeHtml(text) {
        return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
            .replace(/"/g, '&quot;');
    }

    // Pasted text back into editor HTML; its line breaks arrive as "{QXCRLF}". Plain text is
    // shown as it reads, each break a line break; HTML keeps its markup.
    window.processClipboardText = function (text, isHtml) {
        var t = String(text == null ? '' : text);
        if (isHtml)
            return t.split('{QXCRLF}').join('\n');
        return escapeHtml(t).split('{QXCRLF}').join('<br>');
    };

    function editor() {
        return window.activeEditor || null;
    }

    function removeCurrentIcon() {
        var el = window.currentElement;
        if (el && el.parentNode) {
            el.parentNode.removeChild(el);
            var ed = editor();
            if (ed)
                ed.insertHtml('');
        }
        window.currentElement = 0;
    }

    // Applies the program's answer; whatever it holds, the editor may close again afterwards.
    function apply(answer) {
        var steps = [];
        try {
            steps = JSON.parse(answer || '[]');
        } catch (e) {
            steps = [];
        }
        if (!Array.isArray(steps))
            steps = [];
        for (var i = 0; i < steps.length; i++) {
            var step = steps[i];
            if (!Array.isArray(step))
                continue;
            var ed = editor();
            switch (step[0]) {
            case 'focus':
                window.focusManager.focus();
                break;
            case 'canDestroy':
                window.CAN_DESTROY_CKE = !!step[1];
                break;
            case 'insertHtml':
                if (ed)
                    ed.insertHtml(String(step[1]));
                break;
            case 'removeIcon':
                removeCurrentIcon();
                break;
            case 'pasteText':
                if (ed)
                    ed.insertHtml(window.processClipboardText(step[1], !!step[2]));
                break;
            }
        }
        window.CAN_DESTROY_CKE = true;
    }

    // Asks the program; dialogs: the editor is kept open while the program answers.
    function ask(command, argument, keepOpen) {
        if (typeof window.appmsg !== 'function')
            return;
        if (keepOpen)
            window.CAN_DESTROY_CKE = false;
        apply(window.appmsg('ckeditorcmd:' + command + '=' + (argument || '')));
    }

    // Tagged text: a value must not close its own tag early.
    function tag(name, value) {
        if (value == null || value === '')
            return '';
        var v = String(value).replace(/<\/?QX(LK|TI)-/gi, '');
        return '<' + name + '>' + v + '</' + name + '>';
    }

    function selectedElement(ed, names) {
        var sel = ed.getSelection();
        if (!sel)
            return null;
        var start = sel.getSelectedElement() || sel.getStartElement();
        while (start && start.type === CKEDITOR.NODE_ELEMENT) {
            if (names.indexOf(start.getName()) >= 0)
                return start;
            if (start.equals(ed.editable()))
                break;
            start = start.getParent();
        }
        return null;
    }

    function selectedText(ed) {
        var sel = ed.getSelection();
        return sel ? String(sel.getSelectedText() || '') : '';
    }

    // The tagged text of the link being edited (a link of the selection, or the selected text).
    function linkTags(ed) {
        var a = selectedElement(ed, ['a']);
        if (!a)
            return tag('QXLK-TEXT', selectedText(ed));
        ed.getSelection().selectElement(a);
        return tag('QXLK-HREF', a.getAttribute('data-linkurl') || a.getAttribute('href')) +
            tag('QXLK-TEXT', a.getText()) + tag('QXLK-TITLE', a.getAttribute('title')) +
            tag('QXLK-REL', a.getAttribute('rel')) + tag('QXLK-TARGET', a.getAttribute('target')) +
            tag('QXLK-ID', a.getAttribute('id')) +
            tag('QXLK-BTN', a.hasClass('btn') ? a.getAttribute('class') : '');
    }

    function abbrTags(ed) {
        var ab = selectedElement(ed, ['abbr']);
        if (!ab)
            return tag('QXLK-ABBR', selectedText(ed));
        ed.getSelection().selectElement(ab);
        return tag('QXLK-ABBR', ab.getText()) + tag('QXLK-TITLE', ab.getAttribute('title'));
    }

    function isFontClass(c) {
        return c.indexOf('icon-') === 0 || c === 'fa' || c.indexOf('fa-') === 0;
    }

    // The tagged text of the icon being edited; the icon becomes the current element.
    function iconTags(ed) {
        var el = selectedElement(ed, ['i', 'img']);
        window.currentElement = el ? el.$ : 0;
        if (!el)
            return tag('QXTI-SYMBOL', selectedText(ed));
        var classes = (el.getAttribute('class') || '').split(/\s+/).filter(Boolean);
        var font = classes.filter(isFontClass).join(' ');
        var rest = classes.filter(function (c) { return !isFontClass(c); }).join(' ');
        if (el.getName() === 'img')
            return tag('QXTI-ICOFILE', el.getAttribute('src')) + tag('QXTI-ICOCLASS', rest) +
                tag('QXTI-STYLE', el.getAttribute('style'));
        return tag('QXTI-ICOFONT', font) + tag('QXTI-ICOCLASS', rest) +
            tag('QXTI-STYLE', el.getAttribute('style'));
    }

    // The title edited: "title" for the page's title, "parag" for a paragraph's; null otherwise.
    function titleOf(ed) {
        var el = ed.element;
        var id = el ? String(el.getAttribute('id') || '') : '';
        if (!/-title$/.test(id))
            return null;
        return { kind: el.getName() === 'h1' ? 'title' : 'parag', id: id, el: el };
    }

    function alignTitle(ed) {
        var t = titleOf(ed);
        if (!t)
            return;
        var order = ['left', 'center', 'right'];
        var now = t.el.getStyle('text-align') || 'left';
        var next = order[(order.indexOf(now) + 1) % order.length];
        t.el.setStyle('text-align', next);
        var esc = function (v) { return String(v).replace(/,/g, '\\,'); };
        ask('aligntitle', t.kind + ',' + next + ',' + esc(t.id), false);
    }

    // A double click on "%name%" selects the whole reference and offers the text fields.
    function fieldAtCaret(ed) {
        var sel = ed.getSelection();
        var native = sel && sel.getNative();
        if (!native || !native.anchorNode || native.anchorNode.nodeType !== 3)
            return null;
        var node = native.anchorNode;
        var pos = Math.min(native.anchorOffset, native.focusOffset);
        var text = node.nodeValue, m;
        FIELD.lastIndex = 0;
        while ((m = FIELD.exec(text)) !== null) {
            if (pos >= m.index && pos <= m.index + m[0].length)
                return { node: node, start: m.index, end: m.index + m[0].length, name: m[1] };
        }
        return null;
    }

    function editField(ed) {
        var f = fieldAtCaret(ed);
        if (!f)
            return false;
        var range = ed.createRange();
        var node = new CKEDITOR.dom.text(f.node);
        range.setStart(node, f.start);
        range.setEnd(node, f.end);
        range.select();
        ask('dblclicktext', f.name, true);
        return true;
    }

    // The link dialog on a link of the text, opened from the page (doEditLink).
    window.OpenZanvoLinkDialog = function (ed, id) {
        if (!ed || ed !== window.activeEditor)
            return;
        var el = id ? ed.document.getById(String(id)) : null;
        if (el)
            ed.getSelection().selectElement(el);
        ed.execCommand('zanvoLink');
    };

    // The editor's toolbar answers its buttons through inline handlers
    // ('CKEDITOR.tools.callFunction(12,this);return false;'), which the design page's policy
    // refuses to run. The same calls are made here instead, for the editors' own toolbars only:
    // a handler is taken when it is exactly such a call (arguments: this, event, a number or a
    // quoted word), on an element inside the toolbar of an open editor, never in its text.
    var HANDLER = /^\s*(return\s+)?CKEDITOR\.tools\.callFunction\(\s*(\d+)\s*((?:,\s*(?:this|event|-?\d+|'[\w\-]*')\s*)*)\)\s*;?\s*(return\s+false\s*;?)?\s*$/;
    var BRIDGED = ['click', 'mousedown', 'mouseup', 'mouseover', 'mouseout', 'keydown', 'keyup',
        'keypress', 'focus', 'blur', 'dragstart', 'selectstart'];

    function toolbarOf(node) {
        if (!window.CKEDITOR || !CKEDITOR.instances)
            return null;
        for (var name in CKEDITOR.instances) {
            var ed = CKEDITOR.instances[name];
            var chrome = document.getElementById('cke_' + name);
            if (!chrome || !chrome.contains(node))
                continue;
            var editable = ed.editable && ed.editable();
            if (editable && editable.$ && editable.$.contains(node))
                return null;
            return chrome;
        }
        return null;
    }

    function runHandler(type, evt) {
        var attr = 'on' + type;
        var el = evt.target && evt.target.closest ? evt.target.closest('[' + attr + ']') : null;
        if (!el || !toolbarOf(el))
            return;
        var code = el.getAttribute(attr);
        if (/^\s*return\s+false\s*;?\s*$/.test(code)) {
            evt.preventDefault();
            return;
        }
        var m = HANDLER.exec(code);
        if (!m)
            return;
        var args = [Number(m[2])];
        m[3].split(',').slice(1).forEach(function (a) {
            a = a.trim();
            args.push(a === 'this' ? el : a === 'event' ? evt
                : a.charAt(0) === "'" ? a.slice(1, -1) : Number(a));
        });
        var result = CKEDITOR.tools.callFunction.apply(CKEDITOR.tools, args);
        if (m[4] || (m[1] && result === false))
            evt.preventDefault();
    }

    if (!window.zanvoToolbarBridge && typeof document !== 'undefined' &&
        document.addEventListener) {
        window.zanvoToolbarBridge = true;
        BRIDGED.forEach(function (type) {
            document.addEventListener(type, function (evt) { runHandler(type, evt); }, true);
        });
    }

    CKEDITOR.plugins.add('zanvo', {
        init: function (ed) {
            var path = this.path;
            var command = function (name, exec) {
                ed.addCommand(name, { exec: exec, canUndo: true, editorFocus: false });
            };
            command('zanvoLink', function (e) { ask('dlglink', linkTags(e), true); });
            command('zanvoAbbr', function (e) { ask('dlgabbr', abbrTags(e), true); });
            command('zanvoIcon', function (e) { ask('inserticon', iconTags(e), true); });
            command('zanvoAlignTitle', function (e) { alignTitle(e); });

            ed.ui.addButton('ZanvoLink', { label: 'Link', command: 'zanvoLink',
                icon: path + 'icons/link.svg' });
            ed.ui.addButton('ZanvoAbbr', { label: 'Abbreviation', command: 'zanvoAbbr',
                icon: path + 'icons/abbr.svg' });
            ed.ui.addButton('ZanvoIcon', { label: 'Icon', command: 'zanvoIcon',
                icon: path + 'icons/icon.svg' });
            if (ed.element && /-title$/.test(String(ed.element.getAttribute('id') || '')))
                ed.ui.addButton('ZanvoAlignTitle', { label: 'Title alignment',
                    command: 'zanvoAlignTitle', icon: path + 'icons/aligntitle.svg' });

            // The program pastes: the clipboard's HTML cleaned, or its text with SHIFT held.
            ed.on('paste', function (evt) {
                evt.cancel();
                ask('pastetext', '', true);
            }, null, null, 1);

            ed.on('contentDom', function () {
                ed.editable().attachListener(ed.editable(), 'dblclick', function (evt) {
                    if (editField(ed))
                        evt.data.preventDefault();
                });
            });
        }
    });

    // For the program's tests and the page: the steps of an answer applied as the editor would.
    window.ZanvoEditorApply = apply;
})(window);
