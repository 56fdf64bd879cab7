/* Charts of the generated pages: cChart(uid, type, data) draws the data on the canvas
 * "chart_" + uid with the options its data attributes turn off; cChartAnim does the same once
 * the canvas scrolls into view, so the animation is seen. The legend is made of text nodes: the
 * labels are the user's texts and never become markup.
 */
(function (window, document) {
  'use strict';
  var kinds = { bar: 'Bar', line: 'Line', radar: 'Radar', pie: 'Pie', doughnut: 'Doughnut',
    polararea: 'PolarArea' };

  function off(canvas, name) {
    return canvas.getAttribute('data-' + name) === '1';
  }

  function legend(canvas, items) {
    var list = document.createElement('ul');
    list.className = 'chart-legend';
    for (var i = 0; i < items.length; i++) {
      var item = document.createElement('li');
      var swatch = document.createElement('span');
      swatch.style.display = 'inline-block';
      swatch.style.width = '1em';
      swatch.style.height = '1em';
      swatch.style.marginRight = '0.4em';
      swatch.style.backgroundColor = items[i].color;
      item.style.listStyle = 'none';
      item.style.display = 'inline-block';
      item.style.marginRight = '1em';
      item.appendChild(swatch);
      item.appendChild(document.createTextNode(items[i].label || ''));
      list.appendChild(item);
    }
    canvas.parentNode.insertBefore(list, canvas.nextSibling);
  }

  function cChart(uid, type, data) {
    var canvas = document.getElementById('chart_' + uid);
    if (!canvas || !canvas.getContext || canvas.qxChart || !window.Chart) return;
    var options = {
      responsive: true,
      showTooltips: !off(canvas, 'hidetip'),
      animation: !off(canvas, 'noanimate'),
      scaleShowGridLines: !off(canvas, 'hidegrid'),
      bezierCurve: !off(canvas, 'nobezier'),
      datasetFill: !off(canvas, 'nofill'),
      scaleBeginAtZero: !off(canvas, 'nozero'),
      pointDot: !off(canvas, 'nodot')
    };
    var kind = kinds[String(type).toLowerCase()] || 'Pie';
    canvas.qxChart = new window.Chart(canvas.getContext('2d'))[kind](data, options);
    if (off(canvas, 'hidelegend')) return;
    var items = [];
    var sets = data.datasets || data;
    for (var i = 0; i < sets.length; i++)
      items.push({ label: sets[i].label, color: sets[i].strokeColor || sets[i].color });
    legend(canvas, items);
  }

  function cChartAnim(uid, type, data) {
    var canvas = document.getElementById('chart_' + uid);
    if (!canvas) return;
    if (!('IntersectionObserver' in window)) {
      cChart(uid, type, data);
      return;
    }
    var seen = new window.IntersectionObserver(function (entries) {
      for (var i = 0; i < entries.length; i++) {
        if (entries[i].isIntersecting) {
          seen.disconnect();
          cChart(uid, type, data);
          return;
        }
      }
    }, { threshold: 0.3 });
    seen.observe(canvas);
  }

  window.cChart = cChart;
  window.cChartAnim = cChartAnim;
}(window, document));
