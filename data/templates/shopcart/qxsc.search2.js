// Catalogue search of the shop: the search form and the products found, drawn in the visitor's
// browser from the search records the site build writes below. The search page calls
// dosc("se"), which runs QXSC.search2.run().
//
// Every text of the records and of the visitor reaches the page through text nodes and
// attribute setters (QXSC.el): a product title or a query can never become markup.

var QXSC_SEARCH = {
  STR_SEARCH_QUERY_MSG: %STR_SEARCH_QUERY_MSG%,
  STR_NEW_SEARCH: %STR_NEW_SEARCH%,
  LBL_PRODUCT: %LBL_PRODUCT%,
  LBL_MINPRICE: %LBL_MINPRICE%,
  LBL_MAXPRICE: %LBL_MAXPRICE%,
  LBL_PRICEORDER: %LBL_PRICEORDER%,
  LBL_SORT_PRICE_UP: %LBL_SORT_PRICE_UP%,
  LBL_SORT_PRICE_DOWN: %LBL_SORT_PRICE_DOWN%,
  LBL_SORT_NONE: %LBL_SORT_NONE%,
  LBL_SEARCHIN: %LBL_SEARCHIN%,
  LBL_ALLCATALOGUES: %LBL_ALLCATALOGUES%,
  LBL_PICTURE: %LBL_PICTURE%,
  STR_NO_RESULT: %STR_NO_RESULT%,
  STR_SEARCH_BUTTON: %STR_SEARCH_BUTTON%,
  LBL_QUERY_RESULT: %LBL_QUERY_RESULT%,
  LBL_ITREFERENCE: %LBL_ITREFERENCE%,
  LBL_ITPRICE: %LBL_ITPRICE%,
  LBL_PRICEERROR: %LBL_PRICEERROR%,
  LBL_CURRENCY: %LBL_CURRENCY%,
  MIN_WORD_LEN: %MIN_WORD_LEN%,
  BOLD_LINKS: %BOLD_LINKS%,
  ALLWORDSONLY: %ALLWORDSONLY%,
  SHOWREFERENCES: %SHOWREFERENCES%,
  MIN_PRICE: %MIN_PRICE%,
  MAX_PRICE: %MAX_PRICE%,
  SE_SEARCHCAT: %SE_SEARCHCAT%,
  SE_SEARCHCAT_ALL: %SE_SEARCHCAT_ALL%,
  SE_SORT_NONE: %SE_SORT_NONE%,
  SE_SORT_PRICE_DOWN: %SE_SORT_PRICE_DOWN%,
  SE_SORT_PRICE_UP: %SE_SORT_PRICE_UP%,
  SE_SORT: %SE_SORT%,
  SE_CATALOG_DISPLAY_STYLE: %SE_CATALOG_DISPLAY_STYLE%,
  SE_USE_CART: %SE_USE_CART%,
  SE_MAX_RESULT: %SE_MAX_RESULT%,
  SE_IMG_SIZE: %SE_IMG_SIZE%,
  FBPIXEL_EVENT_ACTIVATED: %FBPIXEL_EVENT_ACTIVATED%,
  GA_EVENT_ACTIVATED: %GA_EVENT_ACTIVATED%,
  SE_SORTCOMPARE: %SE_SORTCOMPARE%,
  // The searchable catalogues; empty when the visitor may not pick a catalogue.
  SE_CATALOGS: [%SE_CATALOGS%],
  // [uid, summary, catalogue, text, priceFlag]; a catalogue left out of the search gives its
  // products as [uid, null, null, null, -1].
  SE_PRODUCTS: [%SE_PRODUCTS%]
};

var QXSC = window.QXSC || {};
window.QXSC = QXSC;

(function () {
  var S = QXSC_SEARCH;
  // The address parameters of the form besides the query.
  var PARAM_CAT = 'se_cat';
  var PARAM_MIN = 'se_min';
  var PARAM_MAX = 'se_max';
  var PARAM_SORT = 'se_sort';

  function on(flag) {
    return flag === 1 || flag === true || flag === '1';
  }

  function text(value) {
    return value === null || value === undefined ? '' : String(value);
  }

  // Site messages are text that may hold "<br>" and, for the count, "&nbsp;".
  function message(value) {
    var shown = text(value).replace(/&nbsp;/gi, '\u00a0');
    return QXSC.lines ? QXSC.lines(shown) : document.createTextNode(shown);
  }

  // Case and accents do not matter: "Crème" is found by "creme", and an Arabic word with its
  // short vowels by the word written without them.
  function fold(value) {
    var t = text(value).toLowerCase();
    if (t.normalize) {
      t = t.normalize('NFD').replace(/[\u0300-\u036f]/g, '');
    }
    return t.replace(/[\u064b-\u065f\u0670\u0640]/g, '')
      .replace(/\u00df/g, 'ss').replace(/\u0153/g, 'oe').replace(/\u00e6/g, 'ae');
  }

  // The words of a query long enough to search for, folded, each once.
  function words(query) {
    var min = Number(S.MIN_WORD_LEN);
    if (!(min > 0)) {
      min = 1;
    }
    var found = [];
    // Blanks, punctuation and symbols, the Arabic ones too, stand between words.
    var between = new RegExp('[\\s\\u00a0.,;:!?\\u00bf\\u00a1\\u060c\\u061b\\u061f' +
      '"\'\\u00ab\\u00bb()[\\]{}<>/\\\\|+*=&%$#@^~`_-]+');
    fold(query)
      .split(between)
      .forEach(function (word) {
        if (word.length >= min && found.indexOf(word) < 0) {
          found.push(word);
        }
      });
    return found;
  }

  function number(value) {
    if (value === null || value === undefined || text(value).trim() === '') {
      return NaN;
    }
    if (QXSC.num) {
      return QXSC.num(value);
    }
    return parseFloat(text(value).replace(',', '.'));
  }

  function catalogues() {
    return on(S.SE_SEARCHCAT) ? S.SE_CATALOGS : [];
  }

  // The form's state: from the address, or from the options given.
  function request(options) {
    var o = options || {};
    var param = QXSC.param || function () { return ''; };
    var get = function (key, name) {
      return o[key] !== undefined ? text(o[key]) : param(name);
    };
    var sort = parseInt(get('sort', PARAM_SORT), 10);
    if ([S.SE_SORT_NONE, S.SE_SORT_PRICE_DOWN, S.SE_SORT_PRICE_UP].indexOf(sort) < 0) {
      sort = Number(S.SE_SORTCOMPARE);
    }
    var cat = parseInt(get('cat', PARAM_CAT), 10);
    if (!(cat > 0 && cat <= catalogues().length)) {
      cat = S.SE_SEARCHCAT_ALL;
    }
    return {
      req: get('req', 'req'),
      cat: cat,
      min: on(S.MIN_PRICE) ? number(get('min', PARAM_MIN)) : NaN,
      max: on(S.MAX_PRICE) ? number(get('max', PARAM_MAX)) : NaN,
      sort: sort
    };
  }

  // The products a request finds, in the order they are shown: [{uid, product, record}].
  function find(options) {
    var r = request(options);
    var wanted = words(r.req);
    var catalogue = r.cat !== S.SE_SEARCHCAT_ALL ? catalogues()[r.cat - 1] : null;
    var filtered = catalogue !== null || !isNaN(r.min) || !isNaN(r.max);
    // A query of short words only finds nothing; an empty one lists what the filters keep.
    if (!wanted.length && (text(r.req).trim() !== '' || !filtered)) {
      return [];
    }
    var all = on(S.ALLWORDSONLY);
    var found = [];
    S.SE_PRODUCTS.forEach(function (record, index) {
      if (!Array.isArray(record) || record[1] === null || record[1] === undefined) {
        return;
      }
      var product = QXSC.product ? QXSC.product(record[0]) : null;
      if (!product) {
        return;
      }
      if (catalogue !== null && record[2] !== catalogue) {
        return;
      }
      var price = product.price === null || product.price === undefined ? NaN : product.price;
      if ((!isNaN(r.min) || !isNaN(r.max)) && isNaN(price)) {
        return;
      }
      if ((!isNaN(r.min) && price < r.min) || (!isNaN(r.max) && price > r.max)) {
        return;
      }
      var haystack = [record[1], product.title, record[3]];
      if (on(S.SHOWREFERENCES)) {
        haystack.push(product.ref);
      }
      haystack = fold(haystack.join(' '));
      var hits = wanted.filter(function (word) {
        return haystack.indexOf(word) >= 0;
      }).length;
      if (wanted.length && (all ? hits < wanted.length : hits === 0)) {
        return;
      }
      found.push({ uid: record[0], product: product, record: record, order: index, price: price });
    });
    if (r.sort === S.SE_SORT_PRICE_DOWN || r.sort === S.SE_SORT_PRICE_UP) {
      var sign = r.sort === S.SE_SORT_PRICE_UP ? 1 : -1;
      found.sort(function (a, b) {
        // Products without a price go last whichever way the prices run.
        var pa = isNaN(a.price), pb = isNaN(b.price);
        if (pa || pb) {
          return pa === pb ? a.order - b.order : pa ? 1 : -1;
        }
        return a.price === b.price ? a.order - b.order : sign * (a.price - b.price);
      });
    }
    var max = Number(S.SE_MAX_RESULT);
    if (max > 0 && found.length > max) {
      found = found.slice(0, max);
    }
    return found;
  }

  function field(label, control) {
    return QXSC.el('div', { class: 'qxsc-se2-field' },
      QXSC.el('label', {}, message(label), ' ', control));
  }

  // Catalogue names are plain text; the other choices are site messages.
  function option(value, label, chosen, plain) {
    return QXSC.el('option', { value: String(value), selected: value === chosen },
      plain ? text(label) : message(label));
  }

  function priceInput(name, value) {
    return QXSC.el('input', {
      type: 'number',
      name: name,
      min: '0',
      step: 'any',
      class: 'qxsc-se2-price',
      value: isNaN(value) ? '' : String(value)
    });
  }

  // The form sends its fields to this same page, whose ready code searches again.
  function drawForm(holder, r) {
    var form = QXSC.el('form', { class: 'qxsc-se2-form', method: 'get' });
    form.appendChild(QXSC.el('h3', {}, message(S.STR_NEW_SEARCH)));
    form.appendChild(
      QXSC.el('div', { class: 'qxsc-se2-field' },
        QXSC.el('input', {
          type: 'search',
          name: 'req',
          class: 'qxsc-se2-req',
          value: r.req,
          'aria-label': text(S.STR_SEARCH_BUTTON)
        }))
    );
    var names = catalogues();
    if (names.length) {
      var choices = [option(S.SE_SEARCHCAT_ALL, S.LBL_ALLCATALOGUES, r.cat)];
      names.forEach(function (name, index) {
        choices.push(option(index + 1, name, r.cat, true));
      });
      form.appendChild(
        field(S.LBL_SEARCHIN,
          QXSC.el('select', { name: PARAM_CAT, class: 'qxsc-se2-cat' }, choices))
      );
    }
    var currency = text(S.LBL_CURRENCY).trim();
    if (on(S.MIN_PRICE)) {
      form.appendChild(
        field(S.LBL_MINPRICE, [priceInput(PARAM_MIN, r.min), currency ? ' ' + currency : null])
      );
    }
    if (on(S.MAX_PRICE)) {
      form.appendChild(
        field(S.LBL_MAXPRICE, [priceInput(PARAM_MAX, r.max), currency ? ' ' + currency : null])
      );
    }
    if (on(S.SE_SORT)) {
      form.appendChild(
        field(S.LBL_PRICEORDER,
          QXSC.el('select', { name: PARAM_SORT, class: 'qxsc-se2-sort' }, [
            option(S.SE_SORT_NONE, S.LBL_SORT_NONE, r.sort),
            option(S.SE_SORT_PRICE_UP, S.LBL_SORT_PRICE_UP, r.sort),
            option(S.SE_SORT_PRICE_DOWN, S.LBL_SORT_PRICE_DOWN, r.sort)
          ]))
      );
    }
    form.appendChild(
      QXSC.el('button', { type: 'submit', class: 'btn qxsc-se2-go' },
        message(S.STR_SEARCH_BUTTON))
    );
    holder.textContent = '';
    holder.appendChild(form);
  }

  function picture(product) {
    if (!product.picture) {
      return null;
    }
    var size = on(S.SE_IMG_SIZE) ? '150px' : '75px';
    return QXSC.el('img', {
      src: product.picture,
      alt: product.title,
      class: 'qxsc-se2-pic',
      loading: 'lazy',
      style: { 'max-width': size, 'max-height': size }
    });
  }

  function title(product) {
    var name = on(S.BOLD_LINKS) ? QXSC.el('strong', {}, product.title) : product.title;
    return product.link
      ? QXSC.el('a', { href: product.link, class: 'qxsc-se2-link' }, name)
      : name;
  }

  function reference(product) {
    if (!on(S.SHOWREFERENCES) || !product.ref) {
      return null;
    }
    return QXSC.el('span', { class: 'qxsc-se2-ref' },
      message(S.LBL_ITREFERENCE), ' ', product.ref);
  }

  function money(product) {
    if (product.price === null || product.price === undefined) {
      return '';
    }
    return QXSC.money ? QXSC.money(product.price) : String(product.price);
  }

  function price(product) {
    var shown = money(product);
    return shown === ''
      ? null
      : QXSC.el('span', { class: 'qxsc-se2-price' }, message(S.LBL_ITPRICE), ' ', shown);
  }

  // The cart's own product block (choices, quantity, add to cart) for a product one can order.
  function cart(product) {
    if (Number(S.SE_USE_CART) !== 1 || product.price === null || product.price === undefined) {
      return null;
    }
    if (product.maxQty === 0 || typeof dosc !== 'function') {
      return null;
    }
    // The reference and the link are the result's own; the block stays compact.
    var block = dosc('dp', product.uid, true, true, false, true);
    // The cart finds the block again by the product's uid ("up").
    return block && block.nodeType
      ? QXSC.el('div', { id: product.uid, class: 'qxsc-se2-cart' }, block)
      : null;
  }

  // One card a product: the picture beside its texts, which read from the page's own start.
  function drawCards(found) {
    var list = { margin: '0 auto', 'max-width': '48em' };
    var card = {
      display: 'flex',
      gap: '12px',
      'align-items': 'flex-start',
      'text-align': 'start',
      padding: '10px 0',
      'border-bottom': '1px solid rgba(128, 128, 128, 0.3)'
    };
    return QXSC.el('div', { class: 'qxsc-se2-list', style: list }, found.map(function (f) {
      var p = f.product;
      var block = cart(p);
      return QXSC.el('div', { class: 'qxsc-se2-item', style: card },
        QXSC.el('div', { class: 'qxsc-se2-picture' }, picture(p)),
        QXSC.el('div', { class: 'qxsc-se2-info', style: { flex: '1' } },
          QXSC.el('div', { class: 'qxsc-se2-title' }, title(p)),
          QXSC.el('div', {}, reference(p)),
          // The product block shows the price of the variant chosen.
          block || QXSC.el('div', {}, price(p))));
    }));
  }

  function drawTable(found) {
    var head = QXSC.el('tr', {},
      QXSC.el('th', {}, message(S.LBL_PICTURE)),
      QXSC.el('th', {}, message(S.LBL_PRODUCT)),
      on(S.SHOWREFERENCES) ? QXSC.el('th', {}, message(S.LBL_ITREFERENCE)) : null,
      QXSC.el('th', {}, message(S.LBL_ITPRICE)));
    var rows = found.map(function (f) {
      var p = f.product;
      return QXSC.el('tr', { class: 'qxsc-se2-item' },
        QXSC.el('td', {}, picture(p)),
        QXSC.el('td', {}, QXSC.el('div', { class: 'qxsc-se2-title' }, title(p)), cart(p)),
        on(S.SHOWREFERENCES) ? QXSC.el('td', { class: 'qxsc-se2-ref' }, text(p.ref)) : null,
        QXSC.el('td', { class: 'qxsc-se2-price' }, money(p)));
    });
    return QXSC.el('table', { class: 'table qxsc-se2-list' },
      QXSC.el('thead', {}, head), QXSC.el('tbody', {}, rows));
  }

  function drawResults(holder, r, found) {
    holder.textContent = '';
    var out = QXSC.el('div', { class: 'qxsc-se2-results' });
    if (text(r.req).trim() !== '') {
      // The query as the visitor typed it.
      out.appendChild(QXSC.el('p', { class: 'qxsc-se2-query' },
        message(S.STR_SEARCH_QUERY_MSG), ' ', QXSC.el('strong', {}, r.req)));
    }
    if (!isNaN(r.min) && !isNaN(r.max) && r.min > r.max) {
      out.appendChild(QXSC.el('p', { class: 'qxsc-se2-error' }, message(S.LBL_PRICEERROR)));
    }
    if (!found.length) {
      out.appendChild(QXSC.el('p', { class: 'qxsc-se2-none' }, message(S.STR_NO_RESULT)));
    } else {
      out.appendChild(QXSC.el('p', { class: 'qxsc-se2-count' },
        message(S.LBL_QUERY_RESULT), String(found.length)));
      out.appendChild(on(S.SE_CATALOG_DISPLAY_STYLE) ? drawCards(found) : drawTable(found));
    }
    holder.appendChild(out);
  }

  function run() {
    var r = request();
    var found = find();
    var form = document.getElementById('div_se2form');
    var results = document.getElementById('div_se2');
    if (form) {
      drawForm(form, r);
    }
    if (results) {
      var asked = text(r.req).trim() !== '' || r.cat !== S.SE_SEARCHCAT_ALL ||
        !isNaN(r.min) || !isNaN(r.max);
      if (asked) {
        drawResults(results, r, found);
      } else {
        results.textContent = '';
      }
    }
    if (text(r.req).trim() !== '' && QXSC.track) {
      QXSC.track('Search', {
        fb: S.FBPIXEL_EVENT_ACTIVATED,
        ga: S.GA_EVENT_ACTIVATED,
        params: { search_string: r.req }
      });
    }
    return found;
  }

  QXSC.search2 = { run: run, find: find, words: words };
})();
